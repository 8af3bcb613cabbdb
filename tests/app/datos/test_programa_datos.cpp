// The whole program: the main window's buttons open the data windows, and the web links of
// its pages reach the browser.
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UPaginaDias.h"
#include "UZentilo.h"
#include "entorno.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdrenlace.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(ProgramaDatos, LosBotonesAbrenLasVentanasDeDatos) {
    Programa p;
    // The backup dialog is offered when Backup lies beside the program.
    prueba::EscribirFichero(DirPrograma + QStringLiteral("Backup"), "");
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    v.BasesDatos()->BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('a')"));

    struct Caso {
        const char* boton;
        const char* ventana;
        std::function<void(QWidget*)> accion;
    } casos[] = {
        {"BotonBaseDatos", "FBaseDatos",
         [](QWidget* w) {
             EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("RegCitas"))->text(),
                       QStringLiteral("1"));
         }},
        {"BotonBackups", "FBackup",
         [](QWidget* w) {
             EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("EtiFichBackup"))
                             ->text()
                             .endsWith(QStringLiteral(".ZIP")));
         }},
        {"BotonUSB", "FPenDrive", {}},
    };
    prueba::ConstruirPaginas(&v);
    for (const Caso& c : casos) {
        const auto abierta = prueba::AlAbrirse(QLatin1String(c.ventana), c.accion);
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QLatin1String(c.boton)));
        EXPECT_TRUE(*abierta) << c.ventana;
    }
    EXPECT_FALSE(p.prompter->Mostrados.contains(MsgModuloNoDisponible));

    QList<QUrl> abiertas;
    UsarAbridorUrl([&](const QUrl& u) {
        abiertas << u;
        return true;
    });
    EXPECT_TRUE(AbrirDireccionWeb(QStringLiteral("https://www.un.org/es/")));
    UsarAbridorUrl(nullptr);
    EXPECT_EQ(abiertas, QList<QUrl>{QUrl(QStringLiteral("https://www.un.org/es/"))});
}
