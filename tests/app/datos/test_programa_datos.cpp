// The whole program: the main window's buttons open the data windows, and the web links of
// its pages reach the browser.
#include "CambioUbicacion.h"
#include "CopiaPortatil.h"
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UPaginaDias.h"
#include "UZentilo.h"
#include "entorno.h"
#include "operaciones_prueba.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdrenlace.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <gtest/gtest.h>

// Each case clicks one main-window button, waits for the window with that object name to open, and
// runs its check inside that window; FPenDrive has no check and only has to open.
TEST(ProgramaDatos, LosBotonesAbrenLasVentanasDeDatos) {
    Programa p;
    // The backup dialog is offered when Backup lies beside the program.
    prueba::EscribirFichero(DirPrograma + QStringLiteral("Backup"), "");
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    // One appointment row is inserted, so FBaseDatos must show "1" in its RegCitas label.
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
    // Built once before the loop; all three cases click buttons of this same main window.
    prueba::ConstruirPaginas(&v);
    for (const Caso& c : casos) {
        // The returned value is dereferenced after the click to tell whether a window named
        // c.ventana opened while the click ran.
        const auto abierta = prueba::AlAbrirse(QLatin1String(c.ventana), c.accion);
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QLatin1String(c.boton)));
        EXPECT_TRUE(*abierta) << c.ventana;
    }
    // None of the three buttons may lead to MsgModuloNoDisponible.
    EXPECT_FALSE(p.prompter->Mostrados.contains(MsgModuloNoDisponible));

    QList<QUrl> abiertas;
    // The URL opener is swapped for one that records the address and reports success, so the link
    // is captured here. It is reset to nullptr at 170, before the check, so the swap does not
    // outlive this test.
    UsarAbridorUrl([&](const QUrl& u) {
        abiertas << u;
        return true;
    });
    EXPECT_TRUE(AbrirDireccionWeb(QStringLiteral("https://www.un.org/es/")));
    UsarAbridorUrl(nullptr);
    // Exactly one URL, unchanged from the text passed in.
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
    // The data folder is captured before any attempt, so every case compares against the original
    // location.
    const QString datos = DirDatos;
    const QString copia = QStringLiteral("20261201(7.3.5.3224)_ana.ZIP");
    QDir().mkpath(datos + QStringLiteral("Backups"));
    prueba::EscribirFichero(datos + QStringLiteral("Backups/") + copia, "zip");
    // Writes the settings so that "Inicio"/"Base Datos" holds the folder, which each case reads
    // back at 223.
    GrabarConfiguracion();
    const QString enlace = prueba::CarpetaNueva(QStringLiteral("enlaces")) + QStringLiteral("/d");
    // A link that names the data folder another way; ASSERT because the "enlace" case is
    // meaningless without it.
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
    // The cases share one program and one data folder, so a case that moved anything would also
    // spoil the cases after it. Mostrados is cleared first so each case sees only its own
    // messages.
    for (const Caso& c : casos) {
        p.prompter->Mostrados.clear();
        bool dialogo = false;
        // Were the change dialog shown, "Mover" would be chosen and accepted.
        auto nueva = prueba::AlAbrirse(QStringLiteral("FNuevaUbicacion"), [&](QWidget* w) {
            dialogo = true;
            Hijo<QRadioButton>(*w, "Opc1")->setChecked(true);
            Hijo<QPushButton>(*w, "BotonTransladar")->click();
        });
        // Types the case's destination into DirUbicacion and presses VDRButton10 while FBaseDatos
        // is open.
        const auto panel = prueba::AlAbrirse(QStringLiteral("FBaseDatos"), [&](QWidget* w) {
            Hijo<QLineEdit>(*w, "DirUbicacion")->setText(c.destino);
            Hijo<QPushButton>(*w, "VDRButton10")->click();
        });
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonBaseDatos")));
        EXPECT_TRUE(*panel) << c.nombre;
        EXPECT_FALSE(dialogo) << c.nombre;
        // The whole list is compared, so the messages must be exactly these, in this order, and
        // none for "punto".
        EXPECT_EQ(p.prompter->Mostrados, c.mensajes) << c.nombre;
        EXPECT_EQ(DirDatos, datos) << c.nombre;
        EXPECT_EQ(IniConfiguracion->ReadString(QStringLiteral("Inicio"),
                                               QStringLiteral("Base Datos"), {}),
                  datos)
            << c.nombre;
        EXPECT_TRUE(QFile::exists(datos + QStringLiteral("Backups/") + copia)) << c.nombre;
        // The database must still be connected and still hold the row inserted at 183.
        ASSERT_TRUE(v.BasesDatos()->BDUS.Connected()) << c.nombre;
        EXPECT_EQ(v.BasesDatos()
                      ->BDUS
                      .ValorSQL(QStringLiteral("SELECT count(*) FROM Citas WHERE CODIGO = ?"),
                                {QStringLiteral("mía")})
                      .toInt(),
                  1)
            << c.nombre;
    }
    // The "dentro" case must not have created the subfolder.
    EXPECT_FALSE(QDir(datos + QStringLiteral("sub")).exists());
    v.Terminar(false);
}

namespace {

// Hashes the file's bytes; the test uses it to compare Data.db before and after an import.
QByteArray Md5(const QString& ruta) {
    return QCryptographicHash::hash(prueba::LeerFichero(ruta), QCryptographicHash::Md5);
}

// The number of appointments with that CODIGO in the open user database.
int CitasDe(TFZentilo& v, const QString& codigo) {
    return v.BasesDatos()
        ->BDUS.ValorSQL(QStringLiteral("SELECT count(*) FROM Citas WHERE CODIGO = ?"), {codigo})
        .toInt();
}

// "Copia portátil" → "Seleccionar Ubicación" → usb → the button named.
void PulsarEnCopiaPortatil(TFZentilo& v, TPrompterDePrueba& prompter, const QString& usb,
                           const char* boton) {
    // Queued so that the folder prompt opened by SeleccionarDirectorio gets usb as its answer.
    // That prompt is why "Seleccionar Ubicación" appears in Mostrados later.
    prompter->Textos << usb;
    const auto ventana = prueba::AlAbrirse(QStringLiteral("FPenDrive"), [&](QWidget* w) {
        Hijo<QPushButton>(*w, "SeleccionarDirectorio")->click();
        Hijo<QPushButton>(*w, boton)->click();
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonUSB")));
    // An ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(*ventana);
}

} // namespace

// A portable copy whose BD/Data.db is cut short, random bytes or an enciphered file that is not
// ours is never imported: the user is told, and Data.db keeps every byte. A whole copy is.
TEST(ProgramaDatos, UnaCopiaPortatilDanadaNoSustituyeLosDatos) {
    Programa p{true};
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    prueba::ConstruirPaginas(&v);
    const QString usb = prueba::CarpetaNueva(QStringLiteral("usb")) + QLatin1Char('/');
    const QString copia = usb + QStringLiteral("BD/Data.db");
    // The copy is made before 'mía' is inserted, so a successful import at 320 takes the
    // appointment away again.
    PulsarEnCopiaPortatil(v, p.prompter, usb, "BotonCrear");
    ASSERT_TRUE(QFile::exists(copia));
    const QByteArray real = prueba::LeerFichero(copia);
    v.BasesDatos()->BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('mía')"));

    // A database with the same key but only a Version table. Its TVDBDatabase goes out of scope at
    // the closing brace, before the file is read at 299.
    const QString ajena = prueba::CarpetaNueva(QStringLiteral("ajena")) + QStringLiteral("/a.db");
    {
        TVDBDatabase bd;
        bd.NombreBD = ajena;
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
        bd.Create();
        bd.ExecSQL(QStringLiteral("CREATE TABLE Version (Version INTEGER)"));
        bd.ExecSQL(QStringLiteral("INSERT INTO Version VALUES (21)"));
    }
    // 64 KiB of random bytes.
    QByteArray azar(65536, '\0');
    for (char& c : azar)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    struct Caso {
        const char* nombre;
        QByteArray datos;
    } casos[] = {
        {"cortada", real.left(qMin<qsizetype>(50000, real.size() / 2))},
        {"al azar", azar},
        {"no es de Zentilo", prueba::LeerFichero(ajena)},
    };
    for (const Caso& c : casos) {
        // PuntoControl is called before each hash, at 303 and 313, so both hashes of Data.db are
        // taken after the same call.
        v.BasesDatos()->BDUS.PuntoControl();
        const QByteArray antes = Md5(DirDatos + FicheroBDUS);
        prueba::EscribirFichero(copia, c.datos);
        p.prompter->Mostrados.clear();
        PulsarEnCopiaPortatil(v, p.prompter, usb, "BotonImportar");
        // Only the folder prompt, then the not-imported message naming the copy.
        EXPECT_EQ(p.prompter->Mostrados,
                  QStringList({"Seleccionar Ubicación", MsgUsbNoImportado(copia)}))
            << c.nombre;
        ASSERT_TRUE(v.BasesDatos()->BDUS.Connected()) << c.nombre;
        EXPECT_EQ(CitasDe(v, QStringLiteral("mía")), 1) << c.nombre;
        v.BasesDatos()->BDUS.PuntoControl();
        EXPECT_EQ(Md5(DirDatos + FicheroBDUS), antes) << c.nombre;
    }

    // The whole copy made before the appointment comes back without it.
    prueba::EscribirFichero(copia, real);
    p.prompter->Mostrados.clear();
    PulsarEnCopiaPortatil(v, p.prompter, usb, "BotonImportar");
    // A whole copy is imported with no message beyond the folder prompt.
    EXPECT_EQ(p.prompter->Mostrados, QStringList({"Seleccionar Ubicación"}));
    ASSERT_TRUE(v.BasesDatos()->BDUS.Connected());
    EXPECT_EQ(CitasDe(v, QStringLiteral("mía")), 0);
    v.Terminar(false);
}
