// Page PAcerca: name, version and the maker's two links.
#include "Constantes.h"
#include "UInicio.h"
#include "UPaginaAcerca.h"
#include "vdrenlace.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(PaginaAcerca, NombreVersionYEnlaces) {
    QList<QUrl> abiertas;
    UsarAbridorUrl([&](const QUrl& u) {
        abiertas << u;
        return true;
    });
    TPaginaAcerca pagina;
    EXPECT_EQ(pagina.objectName(), QStringLiteral("PAcerca"));
    pagina.Mostrar(NombrePrograma, VersionPrograma);
    pagina.Construir();
    EXPECT_EQ(pagina.findChild<QLabel*>(QStringLiteral("AcercaNombre"))->text(),
              QStringLiteral("Zentilo"));
    EXPECT_EQ(pagina.findChild<QLabel*>(QStringLiteral("AcercaVersion"))->text(), VersionPrograma);
    // The credits line on its own starts with its words, not with the footer's joining dash.
    const QString creditos = pagina.findChild<QLabel*>(QStringLiteral("AcercaCreditos"))->text();
    EXPECT_TRUE(creditos.startsWith(QStringLiteral("Zentilo"))) << creditos.toStdString();
    EXPECT_TRUE(LineaCreditos.endsWith(creditos));
    pagina.findChild<QPushButton*>(QStringLiteral("BtnAcercaWeb"))->click();
    pagina.findChild<QPushButton*>(QStringLiteral("BtnAcercaEmail"))->click();
    UsarAbridorUrl(nullptr);
    EXPECT_EQ(abiertas, QList<QUrl>({QUrl(WebSoporteDefecto),
                                     QUrl(QStringLiteral("mailto:soporte@zentilo.example"))}));
}

// The start-up picture keeps its size; the notice below the version is read whole, on as many
// lines as it needs, and inside the picture.
TEST(PantallaInicio, ElAvisoSeLeeEntero) {
    TFInicio inicio;
    inicio.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(inicio.size(), QSize(250, 100));
    auto* creditos = inicio.findChild<QLabel*>(QStringLiteral("EtiCreditos"));
    ASSERT_NE(creditos, nullptr);
    EXPECT_TRUE(creditos->text().startsWith(QStringLiteral("Zentilo")));
    const QRect caja = creditos->contentsRect();
    const QRect texto = creditos->fontMetrics().boundingRect(
        caja, Qt::AlignCenter | Qt::TextWordWrap, creditos->text());
    EXPECT_TRUE(caja.contains(texto))
        << texto.width() << "x" << texto.height() << " en " << caja.width() << "x" << caja.height();
    EXPECT_TRUE(inicio.rect().contains(creditos->geometry()));
}
