/*
 * Holds at most one help window, kept in a QPointer that goes null when the window deletes itself
 * on close. Topics name a page file plus an optional anchor, and RutaTema checks each one against
 * the window's folder. A rejected topic opens nothing. Clicked links go through Enlace, which
 * sends web and mail links out, scrolls in-page anchors and follows only pages of the same folder.
 */
#include "vdrayuda.h"

#include "vdrcarpetas.h"
#include "vdrenlace.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QPointer<TFAyuda> ventana;

// The page file a topic names inside the folder, or empty. Only a bare file name is taken.
QString RutaTema(const QString& carpeta, const QString& tema, QString* ancla) {
    QString pagina = tema.section(QLatin1Char('#'), 0, 0);
    if (ancla)
        *ancla = tema.section(QLatin1Char('#'), 1);
    if (pagina.isEmpty())
        pagina = QStringLiteral("Indice.htm");
    if (pagina.contains(QLatin1Char('/')) || pagina.contains(QLatin1Char('\\')) ||
        pagina.startsWith(QLatin1Char('.')))
        return QString();
    const QFileInfo fi(QDir(carpeta), pagina);
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}
} // namespace

TFAyuda::TFAyuda(const QString& carpeta, QWidget* parent)
    : QWidget(parent, Qt::Window), carpeta_(QDir(carpeta).absolutePath()),
      navegador_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("Ayuda"));
    setWindowTitle(QStringLiteral("Ayuda."));
    setAttribute(Qt::WA_DeleteOnClose);
    navegador_->setObjectName(QStringLiteral("Navegador"));
    // Without automatic link opening, every click reaches Enlace, the only place links are
    // filtered.
    navegador_->setOpenLinks(false);
    navegador_->setSearchPaths({carpeta_});
    connect(navegador_, &QTextBrowser::anchorClicked, this, &TFAyuda::Enlace);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(navegador_);
    resize(700, 550);
}

bool TFAyuda::Mostrar(const QString& tema) {
    QString ancla;
    const QString ruta = RutaTema(carpeta_, tema, &ancla);
    if (ruta.isEmpty())
        return false;
    QUrl u = QUrl::fromLocalFile(ruta);
    if (!ancla.isEmpty())
        u.setFragment(ancla);
    navegador_->setSource(u);
    return true;
}

void TFAyuda::Enlace(const QUrl& url) {
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("http") || esquema == QLatin1String("https") ||
        esquema == QLatin1String("mailto")) {
        AbrirUrlExterna(url);
        return;
    }
    if (url.isRelative() && url.path().isEmpty()) { // an anchor of the same page
        navegador_->scrollToAnchor(url.fragment());
        return;
    }
    // Other pages only from the help folder itself.
    const QUrl destino = navegador_->source().resolved(url);
    if (destino.isLocalFile() && QFileInfo(destino.toLocalFile()).absolutePath() == carpeta_) {
        const QString nombre = QFileInfo(destino.toLocalFile()).fileName();
        // Goes back through Mostrar, so the page name passes RutaTema's checks again.
        Mostrar(destino.hasFragment() ? nombre + QLatin1Char('#') + destino.fragment() : nombre);
    }
}

bool MostrarPaginaAyuda(const QString& carpetaAyuda, const QString& tema) {
    // Checked before touching the window, so a bad topic neither opens nor replaces the open
    // window.
    if (RutaTema(carpetaAyuda, tema, nullptr).isEmpty())
        return false;
    // A window open on another folder is deleted, and a new one is made for this folder.
    if (ventana && ventana->Carpeta() != QDir(carpetaAyuda).absolutePath())
        delete ventana.data();
    if (!ventana)
        ventana = new TFAyuda(carpetaAyuda);
    ventana->Mostrar(tema);
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    return true;
}

void Ayuda(const QString& helpFile, const QString& topic) {
    // The result is dropped, so a missing page just shows nothing.
    MostrarPaginaAyuda(helpFile, topic);
}

TFAyuda* VentanaAyuda() {
    return ventana;
}
