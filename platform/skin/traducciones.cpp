#include "traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    return alguna;
}
