// The database panel: counts, emptying and re-seeding, and the data-folder change (move,
// create, use), each ending with a database in the folder the settings name.
#include "CambioUbicacion.h"
#include "MantenimientoDatos.h"
#include "UBaseDatos.h"
#include "UModificarUbicacion.h"
#include "UPanelBaseDatos.h"
#include "UPasswordUsuario.h"
#include "datos_prueba.h"
#include "operaciones_prueba.h"
#include "programa_prueba.h"
#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdrini.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QToolButton>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Expected call orders. Closing alone stops the alerts, then closes the BCA and then Data.db. A
// full cycle appends the reopen in that same order and a reload.
const QStringList kCierre{"PararAvisos", "CerrarBCA", "CerrarBDUS"};
const QStringList kCierreYReapertura = kCierre + QStringList{"AbrirBCA", "AbrirBDUS", "Recargar"};

// Each test gets its own program state, a freshly created and opened database set, and a recorder
// for the close and reopen calls. The prompter of p is where tests queue answers and texts and
// read back the messages shown.
struct BaseDatos : ::testing::Test {
    Programa p{true};
    TBasesDatos bd;
    TOperacionesGrabadas op;
    // ASSERT here stops the test at once if the database cannot be created, so no test body runs
    // against a missing file.
    void SetUp() override { ASSERT_TRUE(prueba::CrearYAbrir(bd)); }
    // Reads the first value of the query as a 64-bit number; every caller passes a count(*) or
    // single-column query.
    qint64 Contar(const QString& sql) { return bd.BDUS.ValorSQL(sql).toLongLong(); }
    // The folder the settings file names, as the next start reads it.
    QString CarpetaGuardada() {
        return IniConfiguracion->ReadString(QStringLiteral("Inicio"), QStringLiteral("Base Datos"),
                                            {});
    }
    // The rule every folder change must keep, on success or failure: the settings name DirDatos
    // and that folder holds Data.db.
    void ConDatosEnCarpetaConfigurada() {
        EXPECT_EQ(CarpetaGuardada(), DirDatos);
        EXPECT_TRUE(QFile::exists(DirDatos + FicheroBDUS)) << DirDatos.toStdString();
    }
};

} // namespace

TEST_F(BaseDatos, RecuentosSinLasRaicesYTamano) {
    // A new database counts zero rows in every table the panel lists.
    for (const TRecuento& r : ContarRegistros(bd.BDUS))
        EXPECT_EQ(r.Registros, 0) << r.Control.toStdString();
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('a'), ('b')"));
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO GestorNotas (Tipo, Nombre, Superior) VALUES "
                                   "('E', 'Doc', 'Notas')"));
    TFBaseDatos f(bd, op);
    EXPECT_EQ(f.objectName(), QStringLiteral("FBaseDatos"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Base de Datos."));
    EXPECT_EQ(Hijo<QLabel>(f, "RegCitas")->text(), QStringLiteral("2"));
    // Only the row inserted under Notas is counted for GestorNotas.
    EXPECT_EQ(Hijo<QLabel>(f, "RegGestorNotas")->text(), QStringLiteral("1"));
    EXPECT_EQ(Hijo<QLabel>(f, "RegArchContras")->text(), QStringLiteral("0"));
    // A new database shows version 21; a database set to 20 is handled as an older version further
    // down.
    EXPECT_EQ(Hijo<QLabel>(f, "BDVersion")->text(), QStringLiteral("21"));
    EXPECT_TRUE(Hijo<QLabel>(f, "TamanoBD")->text().endsWith(QStringLiteral(" MB")));
    EXPECT_EQ(Hijo<QLineEdit>(f, "DirUbicacion")->text(), DirDatos);
    EXPECT_FALSE(Hijo<QWidget>(f, "PanelBorrado")->isVisibleTo(&f));
    // 1572864 bytes is 1.5 × 1048576, so the size is shown as 1.5 with two decimals in the system
    // locale, followed by " MB".
    EXPECT_EQ(TextoTamanoBD(1572864),
              QLocale::system().toString(1.5, 'f', 2) + QStringLiteral(" MB"));

    // The current folder again, with or without its last separator, does nothing.
    bool abierta = false;
    // The hook replaces showing the new-location dialog, so reaching it only sets the flag.
    f.MostrarNuevaUbicacion = [&](TFNuevaUbicacion&) { abierta = true; };
    // chopped(1) drops the trailing separator. Both spellings must count as the current folder, so
    // neither the dialog nor any close is reached.
    for (const QString& d : {DirDatos, DirDatos.chopped(1)}) {
        Hijo<QLineEdit>(f, "DirUbicacion")->setText(d);
        Hijo<QPushButton>(f, "VDRButton10")->click();
    }
    EXPECT_FALSE(abierta);
    EXPECT_TRUE(op.Llamadas.isEmpty());
}

// Rows are put in tables of several modules, so that emptying can be checked for what it clears,
// what it reseeds and what it leaves.
TEST_F(BaseDatos, VaciarTablasResiembraLoQueCadaModuloNecesita) {
    TVDBDatabase& d = bd.BDUS;
    d.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha) VALUES (1), (2)"));
    d.ExecSQL(QStringLiteral(
        "INSERT INTO AGPersonal (ID, GRUPO) VALUES ('1', 'Amigos'), ('2', 'Amigos')"));
    d.ExecSQL(QStringLiteral("INSERT INTO AGtpg (GRUPO) VALUES ('Amigos')"));
    d.ExecSQL(QStringLiteral("INSERT INTO AGIndicePer (Letra) VALUES ('A')"));
    d.ExecSQL(QStringLiteral("INSERT INTO GestorNotas (Tipo, Nombre, Superior) VALUES "
                             "('E', 'Uno', 'Notas'), ('E', 'Dos', 'Notas')"));
    d.ExecSQL(QStringLiteral("INSERT INTO FESFijos (FECHA, DESCRI) VALUES ('01/05', 'Trabajo')"));

    // As the main window does: its connection closes while the panel works.
    op.AlCerrarBDUS = [&] { bd.CerrarBDUS(); };
    op.AlAbrirBDUS = [&] { bd.AbrirBDUS(); };
    TFBaseDatos f(bd, op);
    // The emptying panel starts hidden and is shown by the roll-up button.
    Hijo<QToolButton>(f, "BotonRollUp")->click();
    EXPECT_TRUE(Hijo<QWidget>(f, "PanelBorrado")->isVisibleTo(&f));
    // Eleven groups are listed, and index 10 is the document manager.
    ASSERT_EQ(Hijo<QListWidget>(f, "ListaTablas")->count(), 11);
    EXPECT_EQ(Hijo<QListWidget>(f, "ListaTablas")->item(10)->text(),
              QStringLiteral("Gestor Documentos"));
    // Nothing ticked: nothing asked, nothing closed.
    Hijo<QPushButton>(f, "BotonBorrarTablas")->click();
    // With nothing ticked, no confirmation is shown, and the empty call list checked below shows
    // nothing was closed.
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty());
    // As the counts below show, these three items cover Notas, the AG agenda tables and
    // GestorNotas; FESFijos is in none of them and keeps its row.
    for (int i : {0, 1, 10})
        Hijo<QListWidget>(f, "ListaTablas")->item(i)->setCheckState(Qt::Checked);
    // "No" leaves everything.
    p.prompter->Respuestas << TRespuesta::No << TRespuesta::Si;
    Hijo<QPushButton>(f, "BotonBorrarTablas")->click();
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 2);
    Hijo<QPushButton>(f, "BotonBorrarTablas")->click();
    EXPECT_EQ(p.prompter->Mostrados.value(0),
              QStringLiteral("Las tablas seleccionadas serán borradas.\r\n\n¿Desea continuar?"));
    // Only Data.db is closed and reopened, once, for the confirmed click; the click answered No
    // recorded nothing.
    EXPECT_EQ(op.Llamadas, QStringList({"PararAvisos", "CerrarBDUS", "AbrirBDUS", "Recargar"}));
    // The bar ends at 3, one step for each ticked item.
    EXPECT_EQ(Hijo<QProgressBar>(f, "Progreso")->value(), 3);

    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 0);
    // Both agenda rows are gone and one row is seeded, with a non-empty ID and no group, so the
    // total is 1.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM AGPersonal WHERE GRUPO IS NULL AND "
                                    "length(ID) > 0")),
              1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM AGPersonal")), 1);
    // The subquery's ORDER BY fixes the joined order. The user's group is gone, and only the two
    // seeded groups remain.
    EXPECT_EQ(bd.BDUS
                  .ValorSQL(QStringLiteral("SELECT group_concat(GRUPO, ',') FROM "
                                           "(SELECT GRUPO FROM AGtpg ORDER BY GRUPO)"))
                  .toString(),
              QStringLiteral("_TODOS,_VARIOS"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM AGIndicePer")), 0);
    // GestorNotas is left holding only its root named Notas.
    EXPECT_EQ(
        bd.BDUS.ValorSQL(QStringLiteral("SELECT group_concat(Nombre) FROM GestorNotas")).toString(),
        QStringLiteral("Notas"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM FESFijos")), 1);
    // The agenda count label is refreshed after the reload.
    EXPECT_EQ(Hijo<QLabel>(f, "RegAgendaPersonal")->text(), QStringLiteral("1"));
}

TEST_F(BaseDatos, UnFalloAlVaciarDejaTodasLasTablasComoEstaban) {
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha) VALUES (1)"));
    // Item 7 needs Caducas, so dropping it makes the emptying fail partway. The throw must still
    // leave Notas's row, so the items are emptied all together or not at all.
    bd.BDUS.ExecSQL(QStringLiteral("DROP TABLE Caducas"));
    EXPECT_ANY_THROW(VaciarTablas(bd.BDUS, {0, 7}));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 1);
}

// The options depend on the source and on the target. An empty target from a folder with a
// database allows Move and Create, marking Move. A target holding only an older file allows Use
// and marks it. A source without a database cannot Move.
TEST_F(BaseDatos, OpcionesSegunLoQueHayEnElDestino) {
    const QString vacio = prueba::CarpetaNueva(QStringLiteral("vacio")) + QLatin1Char('/');
    const QString antiguo = prueba::CarpetaNueva(QStringLiteral("antiguo")) + QLatin1Char('/');
    prueba::EscribirFichero(antiguo + FicheroBUS, "jet");
    TOpcionesUbicacion o = OpcionesUbicacion(DirDatos, vacio);
    EXPECT_TRUE(o.Mover && o.Crear && !o.Utilizar);
    EXPECT_EQ(o.Marcada, TOpcionUbicacion::Mover);
    o = OpcionesUbicacion(DirDatos, antiguo);
    EXPECT_TRUE(o.Utilizar);
    EXPECT_EQ(o.Marcada, TOpcionUbicacion::Utilizar);
    o = OpcionesUbicacion(vacio, antiguo);
    EXPECT_TRUE(!o.Mover && o.Crear && o.Utilizar);

    // A dialog opened on the folder with older files starts with Opc3, Use, checked.
    TFNuevaUbicacion f(bd, op, antiguo);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Nueva Ubicación."));
    EXPECT_TRUE(Hijo<QRadioButton>(f, "Opc3")->isChecked());
    int terminado = 0;
    // The hook counts the end of the program instead of ending the process.
    f.TerminarPrograma = [&] { ++terminado; };
    const QString anterior = DirDatos;
    // With only older files, settings are saved to that folder and only the close is recorded, no
    // reopen. Backups is made there, and the old Data.db is left where it was.
    Hijo<QPushButton>(f, "BotonTransladar")->click();
    // Only older files: the program ends, and the next start converts them there.
    EXPECT_EQ(terminado, 1);
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgNuevaBaseSeleccionada});
    EXPECT_EQ(CarpetaGuardada(), antiguo);
    EXPECT_EQ(op.Llamadas, kCierre);
    EXPECT_TRUE(QDir(antiguo + QStringLiteral("Backups")).exists());
    EXPECT_TRUE(QFile::exists(anterior + FicheroBDUS));
}

TEST_F(BaseDatos, MoverLlevaLaBaseYLasCopiasYGuardaLaCarpetaEnseguida) {
    const QString anterior = DirDatos;
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha) VALUES (7)"));
    // Data.db is closed first so its bytes can be read whole and compared after the move.
    bd.CerrarBDUS();
    const QByteArray datos = prueba::LeerFichero(anterior + FicheroBDUS);
    QDir().mkpath(anterior + QStringLiteral("Backups"));
    QDir().mkpath(anterior + QStringLiteral("Anterior"));
    // A backup name of the full pattern the move carries; corto.z, with a short name, is not
    // carried.
    const QString copia = QStringLiteral("20261201(7.3.5)_ana.ZIP");
    prueba::EscribirFichero(anterior + QStringLiteral("Backups/") + copia, "zip");
    prueba::EscribirFichero(anterior + QStringLiteral("Backups/corto.z"), "7");
    prueba::EscribirFichero(anterior + QStringLiteral("Anterior/BUS.MDB"), "jet");
    prueba::EscribirFichero(anterior + QStringLiteral("otro.txt"), "mio");
    const QString destino =
        prueba::CarpetaNueva(QStringLiteral("nueva ubicacion")) + QLatin1Char('/');
    // The target already has a Data.db; the move replaces it with the old folder's bytes.
    prueba::EscribirFichero(destino + FicheroBDUS, "otra base");
    // The backups made into the old folder's Backups follow it, typed either way.
    ConfigUsuario.TXBackup.Directorio = anterior + QStringLiteral("Backups");

    QByteArray guardadaAlReabrir;
    // Reading the settings file at the moment of reopening proves the new folder was saved before
    // Data.db was reopened.
    op.AlAbrirBDUS = [&] { guardadaAlReabrir = CarpetaGuardada().toUtf8(); };
    EXPECT_EQ(TCambioUbicacion(bd, op, destino).Ejecutar(TOpcionUbicacion::Mover),
              TFinUbicacion::Hecho);
    // A successful move runs the full close and reopen cycle once.
    EXPECT_EQ(op.Llamadas, kCierreYReapertura);
    EXPECT_EQ(DirDatos, destino);
    EXPECT_EQ(guardadaAlReabrir, destino.toUtf8());
    ConDatosEnCarpetaConfigurada();
    EXPECT_EQ(prueba::LeerFichero(destino + FicheroBDUS), datos);
    EXPECT_FALSE(QFile::exists(anterior + FicheroBDUS));
    EXPECT_TRUE(QFile::exists(destino + QStringLiteral("Backups/") + copia));
    EXPECT_FALSE(QFile::exists(anterior + QStringLiteral("Backups/") + copia));
    // Short names, the old versions' folder and other files stay where they were.
    EXPECT_TRUE(QFile::exists(anterior + QStringLiteral("Backups/corto.z")));
    EXPECT_TRUE(QFile::exists(anterior + QStringLiteral("Anterior/BUS.MDB")));
    EXPECT_TRUE(QFile::exists(anterior + QStringLiteral("otro.txt")));
    // Anterior is made in the new folder, although the old folder's Anterior and its files stay
    // behind.
    EXPECT_TRUE(QDir(destino + QStringLiteral("Anterior")).exists());
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty());
    // The backup folder was set without a trailing separator, yet it is saved as the new folder's
    // Backups with one.
    EXPECT_EQ(
        IniConfiguracion->ReadString(QStringLiteral("Backup"), QStringLiteral("Directorio"), {}),
        destino + QStringLiteral("Backups/"));

    // A backup folder of the user's own choosing stays where it is.
    const QString otra = prueba::CarpetaNueva(QStringLiteral("otra ubicacion")) + QLatin1Char('/');
    // A backup folder outside the old data folder is kept as it was.
    ConfigUsuario.TXBackup.Directorio = QStringLiteral("/media/usb/copias/");
    TCambioUbicacion(bd, op, otra).Ejecutar(TOpcionUbicacion::Mover);
    EXPECT_EQ(DirDatos, otra);
    EXPECT_EQ(ConfigUsuario.TXBackup.Directorio, QStringLiteral("/media/usb/copias/"));
    // And so the next start finds it in the settings file.
    EXPECT_EQ(TvdrIniFile(IniConfiguracion->FileName())
                  .ReadString(QStringLiteral("Backup"), QStringLiteral("Directorio"), {}),
              QStringLiteral("/media/usb/copias/"));
}

TEST_F(BaseDatos, MoverConFallosNuncaDejaLaCarpetaConfiguradaSinBase) {
    const QString anterior = DirDatos;
    bd.CerrarBDUS();
    // The settings file is written first, so each failure below can be checked against a saved
    // folder.
    GrabarConfiguracion();
    const QString copia = QStringLiteral("20261201(7.3.5)_ana.ZIP");
    QDir().mkpath(anterior + QStringLiteral("Backups"));
    prueba::EscribirFichero(anterior + QStringLiteral("Backups/") + copia, "zip");

    // The database cannot be written there: nothing changes, and the user is told.
    const QString bloqueado = prueba::CarpetaNueva(QStringLiteral("bloqueado")) + QLatin1Char('/');
    // A non-empty folder sits at the path of the temporary copy of Data.db, so the copy cannot be
    // written.
    QDir().mkpath(bloqueado + FicheroBDUS + QStringLiteral(".zentilo-nuevo/x"));
    TCambioUbicacion(bd, op, bloqueado).Ejecutar(TOpcionUbicacion::Mover);
    // After the failure DirDatos, the settings and the old database are unchanged, and one message
    // is shown.
    EXPECT_EQ(DirDatos, anterior);
    ConDatosEnCarpetaConfigurada();
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgNoSeMovioBaseDatos});

    // A backup that cannot follow stays behind and is named; the database moves all the same.
    const QString destino = prueba::CarpetaNueva(QStringLiteral("destino")) + QLatin1Char('/');
    // The same block is placed on the temporary copy of the one backup archive, so only that
    // archive fails.
    QDir().mkpath(destino + QStringLiteral("Backups/") + copia +
                  QStringLiteral(".zentilo-nuevo/x"));
    p.prompter->Mostrados.clear();
    TCambioUbicacion(bd, op, destino).Ejecutar(TOpcionUbicacion::Mover);
    EXPECT_EQ(DirDatos, destino);
    ConDatosEnCarpetaConfigurada();
    EXPECT_TRUE(QFile::exists(anterior + QStringLiteral("Backups/") + copia));
    // The message names the archive left behind and the folder it stays in.
    EXPECT_EQ(p.prompter->Mostrados,
              QStringList{MsgBackupsNoMovidos({copia}, anterior + QStringLiteral("Backups/"))});
}

TEST_F(BaseDatos, CrearUnaBaseNuevaConservaPrimeraVez) {
    // PrimeraVez is set to 0 so the new database can be checked for keeping it.
    bd.BDUS.ExecSQL(QStringLiteral("UPDATE Usuario SET PrimeraVez = 0"));
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha) VALUES (7)"));
    bd.CerrarBDUS();
    const QString anterior = DirDatos;
    const QString destino = prueba::CarpetaNueva(QStringLiteral("crear")) + QLatin1Char('/');
    // The file already in the target is replaced by the created database.
    prueba::EscribirFichero(destino + FicheroBDUS, "se sustituye");
    TFNuevaUbicacion f(bd, op, destino);
    Hijo<QRadioButton>(f, "Opc2")->setChecked(true);
    Hijo<QPushButton>(f, "BotonTransladar")->click();
    EXPECT_EQ(DirDatos, destino);
    ConDatosEnCarpetaConfigurada();
    EXPECT_EQ(op.Llamadas, kCierreYReapertura);
    // op has no hooks here, so nothing reopened Data.db; the test opens it to read it and closes
    // it again.
    bd.AbrirBDUS();
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 0);
    // The new database has no notes, but PrimeraVez keeps the old value 0.
    EXPECT_EQ(Contar(QStringLiteral("SELECT PrimeraVez FROM Usuario")), 0);
    bd.CerrarBDUS();
    EXPECT_TRUE(QFile::exists(anterior + FicheroBDUS));

    // A creation that fails keeps the old folder.
    const QString malo = prueba::CarpetaNueva(QStringLiteral("malo")) + QLatin1Char('/');
    // The temporary path the creation writes is blocked by a non-empty folder, so the creation
    // fails and the folder stays the last good one.
    QDir().mkpath(malo + FicheroBDUS + SufijoCreacion + QStringLiteral("/x"));
    TCambioUbicacion(bd, op, malo).Ejecutar(TOpcionUbicacion::Crear);
    EXPECT_EQ(DirDatos, destino);
    ConDatosEnCarpetaConfigurada();
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgNoSeCreoBaseDatos});
}

TEST_F(BaseDatos, UtilizarPideLaContrasenaDeLaOtraBase) {
    bd.CerrarBDUS();
    GrabarConfiguracion();
    const QString anterior = DirDatos;
    const QString otra = prueba::CarpetaNueva(QStringLiteral("otra")) + QLatin1Char('/');
    // DirDatos is pointed at the other folder only while its database is built, with the password
    // "secreta" and one note, and is restored after.
    DirDatos = otra;
    {
        TBasesDatos b;
        ASSERT_TRUE(prueba::CrearYAbrir(b));
        GrabarPasswordUsuario(b, QStringLiteral("secreta"));
        b.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha) VALUES (1)"));
        b.CerrarBDUS();
    }
    DirDatos = anterior;

    // Textos feeds the password prompt, and with none queued it counts as cancelled. A cancel or a
    // wrong text ends with the error message and the old folder. Every case still returns Hecho
    // and runs the full close and reopen cycle.
    struct Caso {
        const char* nombre;
        QStringList textos;
        QStringList mensajes;
        QString carpeta;
    } casos[] = {
        {"cancelada", {}, {"Password", MsgErrorPassword}, anterior},
        {"errónea", {"otra"}, {"Password", MsgPasswordIncorrecto, MsgErrorPassword}, anterior},
        {"correcta", {"secreta"}, {"Password"}, otra},
    };
    for (const Caso& c : casos) {
        p.prompter->Mostrados.clear();
        p.prompter->Textos = c.textos;
        op.Llamadas.clear();
        EXPECT_EQ(TCambioUbicacion(bd, op, otra).Ejecutar(TOpcionUbicacion::Utilizar),
                  TFinUbicacion::Hecho);
        EXPECT_EQ(p.prompter->Mostrados, c.mensajes) << c.nombre;
        EXPECT_EQ(DirDatos, c.carpeta) << c.nombre;
        EXPECT_EQ(op.Llamadas, kCierreYReapertura) << c.nombre;
        ConDatosEnCarpetaConfigurada();
    }
    bd.AbrirBDUS();
    // One note shows that the database now open is the other folder's.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 1);
    bd.CerrarBDUS();

    // A database of an older version ends the program for its conversion.
    DirDatos = anterior;
    const QString vieja = prueba::CarpetaNueva(QStringLiteral("vieja")) + QLatin1Char('/');
    // A copy of the other database is marked as version 20. The inner scope ends v before the
    // change runs.
    QFile::copy(otra + FicheroBDUS, vieja + FicheroBDUS);
    {
        TVDBDatabase v;
        v.Directorio = vieja;
        v.NombreBD = FicheroBDUS;
        v.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
        v.Open();
        v.ExecSQL(QStringLiteral("UPDATE Version SET Version = 20"));
    }
    p.prompter->Mostrados.clear();
    op.Llamadas.clear();
    // The older version is found before any password is asked. Only the close is recorded, and the
    // settings already name the folder so the next start converts it there.
    EXPECT_EQ(TCambioUbicacion(bd, op, vieja).Ejecutar(TOpcionUbicacion::Utilizar),
              TFinUbicacion::Terminar);
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgBaseDatosAnterior});
    EXPECT_EQ(op.Llamadas, kCierre);
    EXPECT_EQ(CarpetaGuardada(), vieja);
}

namespace {

// A data folder as a long-time user has it: a Data.db of 20 MB, with an appointment of the
// user's, and 20 backup archives of 1 MB; the settings name it, with no backup at exit. A move
// of it to destino is then run in a child process, killed (SIGKILL) once matar says so, and
// the program is started again as the user would.
struct TrasladoDeathTest : BaseDatos {
    QString anterior, destino;
    // Maps each archive's name to the bytes written, so each archive can be checked whole after
    // the restart.
    QMap<QString, QByteArray> archivos;
    void SetUp() override {
        BaseDatos::SetUp();
        // The fast style forks without re-running the binary, so the child keeps this fixture's
        // files, settings and closed database.
        GTEST_FLAG_SET(death_test_style, "fast");
        anterior = DirDatos;
        // The target's last folder does not exist yet; the move must create it.
        destino = prueba::CarpetaNueva(QStringLiteral("destino")) + QStringLiteral("/nueva/");
        bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('mía')"));
        QList<QVariantList> notas;
        // Twenty notes of 1 MB of random bytes give Data.db its 20 MB, so the kill can land while
        // it is being copied.
        for (int i = 0; i < 20; ++i)
            notas << QVariantList{40000.0 + i, Azar(1 << 20)};
        bd.BDUS.ExecSQLLote(QStringLiteral("INSERT INTO Notas (Fecha, Nota) VALUES (?, ?)"), notas);
        bd.CerrarBDUS();
        QDir().mkpath(anterior + QStringLiteral("Backups"));
        for (int i = 1; i <= 20; ++i) {
            // Days are padded to two digits, so i = 3 gives the name starting 20261203.
            const QString nombre =
                QStringLiteral("202612%1(7.3.5.3224)_ana.ZIP").arg(i, 2, 10, QLatin1Char('0'));
            archivos.insert(nombre, Azar(1 << 20));
            prueba::EscribirFichero(anterior + QStringLiteral("Backups/") + nombre,
                                    archivos.value(nombre));
        }
        // No backup at exit, so the restarted program does not add or change archives.
        ConfigUsuario.TXBackup.Diarios = false;
        ConfigUsuario.TXBackup.Siempre = false;
        ConfigUsuario.TXBackup.Directorio = anterior + QStringLiteral("Backups/");
        GrabarConfiguracion();
    }
    // fillRange writes n/4 32-bit words; for 1 << 20 that fills every byte of the buffer.
    static QByteArray Azar(int n) {
        QByteArray r(n, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(r.data()), n / 4);
        return r;
    }
    // In the child, a detached thread polls matar every 100 µs and raises SIGKILL when it turns
    // true. If the move ends first, _Exit(0) leaves without destructors, and EXPECT_EXIT fails
    // because no SIGKILL came.
    void MoverYMorir(std::function<bool()> matar) {
        EXPECT_EXIT(
            {
                std::thread([matar] {
                    while (!matar())
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                    std::raise(SIGKILL);
                }).detach();
                TCambioUbicacion(bd, op, destino).Ejecutar(TOpcionUbicacion::Mover);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }
    // Runs the installed program from the programs folder with its dialogs suppressed, and returns
    // its exit code and error output.
    prueba::TEjecucion Arrancar() {
        return prueba::EjecutarSinDialogos(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo"));
    }
    // Lists every file in either folder, hidden ones and subfolders included, whose path contains
    // ".zentilo-", the marker the move's temporary copies carry.
    QStringList Mitades() {
        QStringList r;
        for (const QString& carpeta : {anterior, destino}) {
            QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                if (it.next().contains(QStringLiteral(".zentilo-")))
                    r << it.filePath();
        }
        return r;
    }
    // Opens Data.db in that folder directly with the program's key, and counts the user's
    // appointment.
    int Citas(const QString& carpeta) {
        TVDBDatabase d;
        d.Directorio = carpeta;
        d.NombreBD = FicheroBDUS;
        d.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
        d.Open();
        return d.ValorSQL(QStringLiteral("SELECT count(*) FROM Citas WHERE CODIGO = 'mía'"))
            .toInt();
    }
    // Reads a fresh copy of the settings file, as the next start does, rather than the loaded
    // settings.
    QString Guardada() {
        return TvdrIniFile(IniConfiguracion->FileName())
            .ReadString(QStringLiteral("Inicio"), QStringLiteral("Base Datos"), {});
    }
};

} // namespace

// Killed while it copies Data.db: the next start says the move was not made and goes on with
// the old folder, whole; the half copy of the user's data is gone from the target.
TEST_F(TrasladoDeathTest, MatadoAlCopiarLaBaseSeDiceYNoDejaMitades) {
    MoverYMorir(
        [&] { return QFileInfo::exists(destino + QStringLiteral("Data.db.zentilo-nuevo")); });
    const prueba::TEjecucion r = Arrancar();
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(QStringLiteral("se interrumpió antes de copiarla")))
        << r.errores.toStdString();
    EXPECT_EQ(Guardada(), anterior);
    EXPECT_EQ(Citas(anterior), 1);
    EXPECT_EQ(Mitades(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(destino + FicheroBDUS));
    EXPECT_EQ(QDir(anterior + QStringLiteral("Backups")).entryList(QDir::Files).size(), 20);
    // The file named by FicheroTraslado must be gone once the start has dealt with the interrupted
    // move.
    EXPECT_FALSE(QFileInfo::exists(FicheroTraslado()));
}

// Killed while it carries the backup archives: the next start carries the rest, so every
// archive is in the new folder, whole, and none in the old one; the user is told the move
// was completed.
TEST_F(TrasladoDeathTest, MatadoAlLlevarLasCopiasSeCompletaAlArrancar) {
    const QString copias = anterior + QStringLiteral("Backups/");
    // The kill comes once fewer than 14 of the 20 archives remain, that is after at least seven
    // have left the old folder.
    MoverYMorir([&] { return QDir(copias).entryList(QDir::Files).size() < 14; });
    // With no archive left, the kill came after the move ended, and the restart would prove
    // nothing.
    ASSERT_GT(QDir(copias).entryList(QDir::Files).size(), 0) << "killed after the move ended";
    const prueba::TEjecucion r = Arrancar();
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(QStringLiteral("se ha completado ahora")))
        << r.errores.toStdString();
    EXPECT_EQ(Guardada(), destino);
    EXPECT_EQ(Citas(destino), 1);
    EXPECT_FALSE(QFileInfo::exists(anterior + FicheroBDUS));
    EXPECT_EQ(Mitades(), QStringList());
    EXPECT_EQ(QDir(copias).entryList(QDir::Files), QStringList());
    // Every archive written in SetUp must be in the new Backups with the same bytes.
    for (auto it = archivos.cbegin(); it != archivos.cend(); ++it)
        EXPECT_EQ(prueba::LeerFichero(destino + QStringLiteral("Backups/") + it.key()), it.value())
            << it.key().toStdString();
    EXPECT_FALSE(QFileInfo::exists(FicheroTraslado()));
}

// The folders a move makes for the user's data (the new folder with the parents it lacked, its
// Backups and Anterior) are the user's alone, and so are the files it carries there, whatever
// mode they had.
TEST_F(BaseDatos, MoverHaceLasCarpetasYLosFicherosSoloDelUsuario) {
    const QString anterior = DirDatos;
    bd.CerrarBDUS();
    const QString copia = QStringLiteral("20261201(7.3.5)_ana.ZIP");
    QDir().mkpath(anterior + QStringLiteral("Backups"));
    prueba::EscribirFichero(anterior + QStringLiteral("Backups/") + copia, "zip");
    const QFileDevice::Permissions fichero = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileDevice::Permissions carpeta = fichero | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    // The archive is given extra group and other read, which the move must drop.
    QFile::setPermissions(anterior + QStringLiteral("Backups/") + copia,
                          fichero | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString base = prueba::CarpetaNueva(QStringLiteral("nuevas"));
    // The target lies two levels below a new folder, so disco is created as a missing parent too.
    const QString destino = base + QStringLiteral("/disco/Zentilo/");
    TCambioUbicacion(bd, op, destino).Ejecutar(TOpcionUbicacion::Mover);
    ASSERT_EQ(DirDatos, destino);
    // Every created folder must be owner read, write and execute only.
    for (const QString& c :
         {base + QStringLiteral("/disco"), destino, destino + QStringLiteral("Backups"),
          destino + QStringLiteral("Anterior")})
        EXPECT_EQ(QFile::permissions(c), carpeta) << c.toStdString();
    // Data.db and the carried archive must be owner read and write only.
    for (const QString& f : {destino + FicheroBDUS, destino + QStringLiteral("Backups/") + copia})
        EXPECT_EQ(QFile::permissions(f), fichero) << f.toStdString();
}
