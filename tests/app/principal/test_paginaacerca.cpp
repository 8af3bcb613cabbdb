// Page PAcerca: name, version and the maker's two links.
#include "Constantes.h"
#include "UPaginaAcerca.h"
#include "vdrenlace.h"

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
    EXPECT_EQ(pagina.findChild<QLabel*>(QStringLiteral("AcercaCreditos"))->text(), LineaCreditos);
    pagina.findChild<QPushButton*>(QStringLiteral("BtnAcercaWeb"))->click();
    pagina.findChild<QPushButton*>(QStringLiteral("BtnAcercaEmail"))->click();
    UsarAbridorUrl(nullptr);
    EXPECT_EQ(abiertas, QList<QUrl>({QUrl(WebSoporteDefecto),
                                     QUrl(QStringLiteral("mailto:soporte@zentilo.example"))}));
}
