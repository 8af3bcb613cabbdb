/*
 * Tests the help window. MostrarPaginaAyuda shows a page of the help folder in one window that
 * VentanaAyuda returns, and refuses topics that are not pages of that folder. Links clicked in the
 * browser either move inside the folder or go to the URL opener set with UsarAbridorUrl. Each test
 * that opens the window closes it at its end, and one test expects no window before it opens one.
 */
#include "entorno.h"
#include "vdrayuda.h"
#include "vdrenlace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTextBrowser>

namespace {
QString CarpetaAyuda() {
    return prueba::CarpetaProgramas() + QStringLiteral("/Ayuda/");
}

// ElIndiceLlegaATodasLasPaginas expects the folder to hold exactly these pages plus Indice.htm.
const QStringList kTemas = {QStringLiteral("Agenda.htm"),
                            QStringLiteral("BD.htm"),
                            QStringLiteral("Citas.htm"),
                            QStringLiteral("Citas.Nueva.htm"),
                            QStringLiteral("Configuracion.htm"),
                            QStringLiteral("Configuracion.Passwords.htm"),
                            QStringLiteral("Configuracion.Santoral.htm"),
                            QStringLiteral("Contabilidad.Apuntes.htm"),
                            QStringLiteral("Contabilidad.Cuentas.htm"),
                            QStringLiteral("Contabilidad.Descripcion.htm"),
                            QStringLiteral("Contabilidad.Graficos.htm"),
                            QStringLiteral("Contrasenas.Codificacion.htm"),
                            QStringLiteral("CopiasSeguridad.htm"),
                            QStringLiteral("DIInformacion.htm"),
                            QStringLiteral("FondoEscritorio.htm"),
                            QStringLiteral("GestorNotas.htm"),
                            QStringLiteral("NotaDia.htm"),
                            QStringLiteral("NotasRapidas.htm"),
                            QStringLiteral("Sumadora.Descripcion.htm"),
                            QStringLiteral("Tareas.htm"),
                            QStringLiteral("Tareas.Nueva.htm"),
                            QStringLiteral("USB.Descripcion.htm")};

// Empty when no window is open, otherwise the file name of the browser's source, e.g.
// "Tareas.htm".
QString PaginaMostrada() {
    return VentanaAyuda() ? VentanaAyuda()->Navegador()->source().fileName() : QString();
}
} // namespace

TEST(Ayuda, CadaTemaTieneSuPaginaEnLaMismaVentana) {
    TFAyuda* primera = nullptr;
    for (const QString& tema : kTemas) {
        ASSERT_TRUE(MostrarPaginaAyuda(CarpetaAyuda(), tema)) << tema.toStdString();
        ASSERT_TRUE(VentanaAyuda());
        if (!primera)
            primera = VentanaAyuda();
        // Every topic must reuse the window made for the first one.
        EXPECT_EQ(VentanaAyuda(), primera);
        EXPECT_EQ(PaginaMostrada(), tema);
        EXPECT_FALSE(VentanaAyuda()->Navegador()->documentTitle().isEmpty()) << tema.toStdString();
        // More than 80 characters of text, so a page that loaded empty or with only a title fails.
        EXPECT_GT(VentanaAyuda()->Navegador()->toPlainText().size(), 80) << tema.toStdString();
    }
    EXPECT_EQ(primera->objectName(), QStringLiteral("Ayuda"));
    EXPECT_EQ(primera->windowTitle(), QStringLiteral("Ayuda."));
    EXPECT_TRUE(primera->isVisible());
    primera->close();
}

// The index reaches every page of the help, the contacts, the day note and the settings
// among them.
TEST(Ayuda, ElIndiceLlegaATodasLasPaginas) {
    const QString indice = QString::fromUtf8(prueba::LeerFichero(CarpetaAyuda() + "Indice.htm"));
    const QStringList paginas =
        QDir(CarpetaAyuda()).entryList({QStringLiteral("*.htm")}, QDir::Files);
    // 22 topics plus the index gives 23, so a page added to the folder but not to kTemas fails
    // here.
    EXPECT_EQ(paginas.size(), kTemas.size() + 1);
    for (const QString& p : paginas) {
        if (p != QLatin1String("Indice.htm")) {
            // The link must appear with the exact file name between double quotes.
            EXPECT_TRUE(indice.contains(QStringLiteral("href=\"") + p + QLatin1Char('"')))
                << p.toStdString();
        }
    }
}

TEST(Ayuda, TemasQueNoSonPaginasDeLaCarpeta) {
    const QString fuera = prueba::Home() + QStringLiteral("/secreto.htm");
    prueba::EscribirFichero(fuera, "<p>fuera</p>");
    // These are a missing page, a relative path out of the folder, an absolute path to a real
    // file, the parent folder and a system file, and each must be refused.
    for (const QString& tema : {QStringLiteral("NoExiste.htm"), QStringLiteral("../secreto.htm"),
                                fuera, QStringLiteral(".."), QStringLiteral("/etc/passwd")})
        EXPECT_FALSE(MostrarPaginaAyuda(CarpetaAyuda(), tema)) << tema.toStdString();
    // A refused topic opens no window.
    EXPECT_FALSE(VentanaAyuda());
    // A folder with no help files is refused even with no topic.
    EXPECT_FALSE(MostrarPaginaAyuda(prueba::Home() + QStringLiteral("/sin-ayuda"), QString()));
    // No topic: the index.
    ASSERT_TRUE(MostrarPaginaAyuda(CarpetaAyuda(), QString()));
    EXPECT_EQ(PaginaMostrada(), QStringLiteral("Indice.htm"));
    VentanaAyuda()->close();
}

TEST(Ayuda, LosEnlacesSeQuedanEnLaCarpetaOVanAlEscritorio) {
    QStringList abiertas;
    // External links are recorded here instead of opened, and the opener is reset to nullptr at
    // the end.
    UsarAbridorUrl([&](const QUrl& u) {
        abiertas << u.toString();
        return true;
    });
    ASSERT_TRUE(MostrarPaginaAyuda(CarpetaAyuda(), QStringLiteral("Tareas.htm")));
    QTextBrowser* n = VentanaAyuda()->Navegador();
    // A relative link to a page of the folder changes the page in the same browser.
    emit n->anchorClicked(QUrl(QStringLiteral("Indice.htm")));
    EXPECT_EQ(PaginaMostrada(), QStringLiteral("Indice.htm"));
    emit n->anchorClicked(QUrl(QStringLiteral("https://www.ejemplo.es/")));
    emit n->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit n->anchorClicked(QUrl(QStringLiteral("../../secreto.htm")));
    // Only the https link reaches the opener. The file URL and the escaping relative link are
    // dropped, and the index stays shown.
    EXPECT_EQ(abiertas, QStringList{QStringLiteral("https://www.ejemplo.es/")});
    EXPECT_EQ(PaginaMostrada(), QStringLiteral("Indice.htm"));
    UsarAbridorUrl(nullptr);
    VentanaAyuda()->close();
}
