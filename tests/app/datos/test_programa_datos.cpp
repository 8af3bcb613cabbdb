// The whole program: the main window's buttons open the data windows, and the web links of
// its pages reach the browser.
#include "CambioUbicacion.h"
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UPaginaDias.h"
#include "UZentilo.h"
#include "entorno.h"
#include "operaciones_prueba.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdrenlace.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

// The data folder typed another way (a link to it, a trailing "/."), a folder inside it or one
// that holds it: "Mover" is refused with a message, and the database, its backups and the
// settings stay as they were.
TEST(ProgramaDatos, LaCarpetaDeDatosNoSeMueveSobreSiMisma) {
    Programa p{true};
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    prueba::ConstruirPaginas(&v);
    v.BasesDatos()->BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('mía')"));
    const QString datos = DirDatos;
    const QString copia = QStringLiteral("20261201(7.3.5.3224)_ana.ZIP");
    QDir().mkpath(datos + QStringLiteral("Backups"));
    prueba::EscribirFichero(datos + QStringLiteral("Backups/") + copia, "zip");
    GrabarConfiguracion();
    const QString enlace = prueba::CarpetaNueva(QStringLiteral("enlaces")) + QStringLiteral("/d");
    ASSERT_TRUE(QFile::link(PathToDir(datos), enlace));

    // The folder's own text once "/." is resolved: nothing happens, as for its plain text.
    struct Caso {
        const char* nombre;
        QString destino;
        QStringList mensajes;
    } casos[] = {
        {"enlace", enlace, {MsgUbicacionNoValida(TRelacionRutas::Misma)}},
        {"punto", datos + QLatin1Char('.'), {}},
        {"dentro", datos + QStringLiteral("sub"), {MsgUbicacionNoValida(TRelacionRutas::Dentro)}},
        {"contiene",
         QFileInfo(PathToDir(datos)).path(),
         {MsgUbicacionNoValida(TRelacionRutas::Contiene)}},
    };
    for (const Caso& c : casos) {
        p.prompter->Mostrados.clear();
        bool dialogo = false;
        // Were the change dialog shown, "Mover" would be chosen and accepted.
        auto nueva = prueba::AlAbrirse(QStringLiteral("FNuevaUbicacion"), [&](QWidget* w) {
            dialogo = true;
            Hijo<QRadioButton>(*w, "Opc1")->setChecked(true);
            Hijo<QPushButton>(*w, "BotonTransladar")->click();
        });
        const auto panel = prueba::AlAbrirse(QStringLiteral("FBaseDatos"), [&](QWidget* w) {
            Hijo<QLineEdit>(*w, "DirUbicacion")->setText(c.destino);
            Hijo<QPushButton>(*w, "VDRButton10")->click();
        });
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonBaseDatos")));
        EXPECT_TRUE(*panel) << c.nombre;
        EXPECT_FALSE(dialogo) << c.nombre;
        EXPECT_EQ(p.prompter->Mostrados, c.mensajes) << c.nombre;
        EXPECT_EQ(DirDatos, datos) << c.nombre;
        EXPECT_EQ(IniConfiguracion->ReadString(QStringLiteral("Inicio"),
                                               QStringLiteral("Base Datos"), {}),
                  datos)
            << c.nombre;
        EXPECT_TRUE(QFile::exists(datos + QStringLiteral("Backups/") + copia)) << c.nombre;
        ASSERT_TRUE(v.BasesDatos()->BDUS.Connected()) << c.nombre;
        EXPECT_EQ(v.BasesDatos()
                      ->BDUS
                      .ValorSQL(QStringLiteral("SELECT count(*) FROM Citas WHERE CODIGO = ?"),
                                {QStringLiteral("mía")})
                      .toInt(),
                  1)
            << c.nombre;
    }
    EXPECT_FALSE(QDir(datos + QStringLiteral("sub")).exists());
    v.Terminar(false);
}
