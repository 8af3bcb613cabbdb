#include "traducciones.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts of Qt's file dialogs that Qt's Spanish catalogue lacks: the type of a folder, a drive
// or a link in the file list.
class TTraduccionesFaltantes : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* texto, const char*, int) const override {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> kTextos = {
            {"Folder", QStringLiteral("Carpeta")},
            {"Drive", QStringLiteral("Unidad")},
            {"Shortcut", QStringLiteral("Acceso directo")},
            {"Unknown", QStringLiteral("Desconocido")},
        };
        return kTextos.value(QByteArray(texto));
    }
};

} // namespace

bool CargarTraduccionesQt(QCoreApplication& app, const QString& carpeta) {
    const QString dir =
        carpeta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : carpeta;
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    bool alguna = false;
    // qtbase holds the widgets' and dialogs' texts; the print dialogs' too.
    for (const char* catalogo : {"qtbase", "qtmultimedia"}) {
        auto* t = new QTranslator(&app);
        if (t->load(espanol, QString::fromLatin1(catalogo), QStringLiteral("_"), dir) &&
            QCoreApplication::installTranslator(t)) {
            alguna = true;
        } else {
            delete t;
        }
    }
    if (alguna)
        QCoreApplication::installTranslator(new TTraduccionesFaltantes(&app));
    return alguna;
}
