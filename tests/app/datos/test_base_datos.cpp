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
#include "vdrini.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QStringList kCierre{"PararAvisos", "CerrarBCA", "CerrarBDUS"};
const QStringList kCierreYReapertura = kCierre + QStringList{"AbrirBCA", "AbrirBDUS", "Recargar"};

struct BaseDatos : ::testing::Test {
    Programa p{true};
    TBasesDatos bd;
    TOperacionesGrabadas op;
    void SetUp() override { ASSERT_TRUE(prueba::CrearYAbrir(bd)); }
    qint64 Contar(const QString& sql) { return bd.BDUS.ValorSQL(sql).toLongLong(); }
    // The folder the settings file names, as the next start reads it.
    QString CarpetaGuardada() {
        return IniConfiguracion->ReadString(QStringLiteral("Inicio"), QStringLiteral("Base Datos"),
                                            {});
    }
    void ConDatosEnCarpetaConfigurada() {
        EXPECT_EQ(CarpetaGuardada(), DirDatos);
        EXPECT_TRUE(QFile::exists(DirDatos + FicheroBDUS)) << DirDatos.toStdString();
    }
};

} // namespace

TEST_F(BaseDatos, RecuentosSinLasRaicesYTamano) {
    for (const TRecuento& r : ContarRegistros(bd.BDUS))
        EXPECT_EQ(r.Registros, 0) << r.Control.toStdString();
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('a'), ('b')"));
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO GestorNotas (Tipo, Nombre, Superior) VALUES "
                                   "('E', 'Doc', 'Notas')"));
    TFBaseDatos f(bd, op);
    EXPECT_EQ(f.objectName(), QStringLiteral("FBaseDatos"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Base de Datos."));
    EXPECT_EQ(Hijo<QLabel>(f, "RegCitas")->text(), QStringLiteral("2"));
    EXPECT_EQ(Hijo<QLabel>(f, "RegGestorNotas")->text(), QStringLiteral("1"));
    EXPECT_EQ(Hijo<QLabel>(f, "RegArchContras")->text(), QStringLiteral("0"));
    EXPECT_EQ(Hijo<QLabel>(f, "BDVersion")->text(), QStringLiteral("21"));
    EXPECT_TRUE(Hijo<QLabel>(f, "TamanoBD")->text().endsWith(QStringLiteral(" MB")));
    EXPECT_EQ(Hijo<QLineEdit>(f, "DirUbicacion")->text(), DirDatos);
    EXPECT_FALSE(Hijo<QWidget>(f, "PanelBorrado")->isVisibleTo(&f));
    EXPECT_EQ(TextoTamanoBD(1572864),
              QLocale::system().toString(1.5, 'f', 2) + QStringLiteral(" MB"));

    // The current folder again, with or without its last separator, does nothing.
    bool abierta = false;
    f.MostrarNuevaUbicacion = [&](TFNuevaUbicacion&) { abierta = true; };
    for (const QString& d : {DirDatos, DirDatos.chopped(1)}) {
        Hijo<QLineEdit>(f, "DirUbicacion")->setText(d);
        Hijo<QPushButton>(f, "VDRButton10")->click();
    }
    EXPECT_FALSE(abierta);
    EXPECT_TRUE(op.Llamadas.isEmpty());
}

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
    Hijo<QToolButton>(f, "BotonRollUp")->click();
    EXPECT_TRUE(Hijo<QWidget>(f, "PanelBorrado")->isVisibleTo(&f));
    ASSERT_EQ(Hijo<QListWidget>(f, "ListaTablas")->count(), 11);
    EXPECT_EQ(Hijo<QListWidget>(f, "ListaTablas")->item(10)->text(),
              QStringLiteral("Gestor Documentos"));
    // Nothing ticked: nothing asked, nothing closed.
    Hijo<QPushButton>(f, "BotonBorrarTablas")->click();
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty());
    for (int i : {0, 1, 10})
        Hijo<QListWidget>(f, "ListaTablas")->item(i)->setCheckState(Qt::Checked);
    // "No" leaves everything.
    p.prompter->Respuestas << TRespuesta::No << TRespuesta::Si;
    Hijo<QPushButton>(f, "BotonBorrarTablas")->click();
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 2);
    Hijo<QPushButton>(f, "BotonBorrarTablas")->click();
    EXPECT_EQ(p.prompter->Mostrados.value(0),
              QStringLiteral("Las tablas seleccionadas serán borradas.\r\n\n¿Desea continuar?"));
    EXPECT_EQ(op.Llamadas, QStringList({"PararAvisos", "CerrarBDUS", "AbrirBDUS", "Recargar"}));
    EXPECT_EQ(Hijo<QProgressBar>(f, "Progreso")->value(), 3);

    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM AGPersonal WHERE GRUPO IS NULL AND "
                                    "length(ID) > 0")),
              1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM AGPersonal")), 1);
    EXPECT_EQ(bd.BDUS
                  .ValorSQL(QStringLiteral("SELECT group_concat(GRUPO, ',') FROM "
                                           "(SELECT GRUPO FROM AGtpg ORDER BY GRUPO)"))
                  .toString(),
              QStringLiteral("_TODOS,_VARIOS"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM AGIndicePer")), 0);
    EXPECT_EQ(
        bd.BDUS.ValorSQL(QStringLiteral("SELECT group_concat(Nombre) FROM GestorNotas")).toString(),
        QStringLiteral("Notas"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM FESFijos")), 1);
    EXPECT_EQ(Hijo<QLabel>(f, "RegAgendaPersonal")->text(), QStringLiteral("1"));
}

TEST_F(BaseDatos, UnFalloAlVaciarDejaTodasLasTablasComoEstaban) {
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha) VALUES (1)"));
    bd.BDUS.ExecSQL(QStringLiteral("DROP TABLE Caducas"));
    EXPECT_ANY_THROW(VaciarTablas(bd.BDUS, {0, 7}));
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 1);
}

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

    TFNuevaUbicacion f(bd, op, antiguo);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Nueva Ubicación."));
    EXPECT_TRUE(Hijo<QRadioButton>(f, "Opc3")->isChecked());
    int terminado = 0;
    f.TerminarPrograma = [&] { ++terminado; };
    const QString anterior = DirDatos;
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
    bd.CerrarBDUS();
    const QByteArray datos = prueba::LeerFichero(anterior + FicheroBDUS);
    QDir().mkpath(anterior + QStringLiteral("Backups"));
    QDir().mkpath(anterior + QStringLiteral("Anterior"));
    const QString copia = QStringLiteral("20261201(7.3.5)_ana.ZIP");
    prueba::EscribirFichero(anterior + QStringLiteral("Backups/") + copia, "zip");
    prueba::EscribirFichero(anterior + QStringLiteral("Backups/corto.z"), "7");
    prueba::EscribirFichero(anterior + QStringLiteral("Anterior/BUS.MDB"), "jet");
    prueba::EscribirFichero(anterior + QStringLiteral("otro.txt"), "mio");
    const QString destino =
        prueba::CarpetaNueva(QStringLiteral("nueva ubicacion")) + QLatin1Char('/');
    prueba::EscribirFichero(destino + FicheroBDUS, "otra base");
    // The backups made into the old folder's Backups follow it, typed either way.
    ConfigUsuario.TXBackup.Directorio = anterior + QStringLiteral("Backups");

    QByteArray guardadaAlReabrir;
    op.AlAbrirBDUS = [&] { guardadaAlReabrir = CarpetaGuardada().toUtf8(); };
    EXPECT_EQ(TCambioUbicacion(bd, op, destino).Ejecutar(TOpcionUbicacion::Mover),
              TFinUbicacion::Hecho);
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
    EXPECT_TRUE(QDir(destino + QStringLiteral("Anterior")).exists());
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty());
    EXPECT_EQ(
        IniConfiguracion->ReadString(QStringLiteral("Backup"), QStringLiteral("Directorio"), {}),
        destino + QStringLiteral("Backups/"));

    // A backup folder of the user's own choosing stays where it is.
    const QString otra = prueba::CarpetaNueva(QStringLiteral("otra ubicacion")) + QLatin1Char('/');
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
    GrabarConfiguracion();
    const QString copia = QStringLiteral("20261201(7.3.5)_ana.ZIP");
    QDir().mkpath(anterior + QStringLiteral("Backups"));
    prueba::EscribirFichero(anterior + QStringLiteral("Backups/") + copia, "zip");

    // The database cannot be written there: nothing changes, and the user is told.
    const QString bloqueado = prueba::CarpetaNueva(QStringLiteral("bloqueado")) + QLatin1Char('/');
    QDir().mkpath(bloqueado + FicheroBDUS + QStringLiteral(".zentilo-nuevo/x"));
    TCambioUbicacion(bd, op, bloqueado).Ejecutar(TOpcionUbicacion::Mover);
    EXPECT_EQ(DirDatos, anterior);
    ConDatosEnCarpetaConfigurada();
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgNoSeMovioBaseDatos});

    // A backup that cannot follow stays behind and is named; the database moves all the same.
    const QString destino = prueba::CarpetaNueva(QStringLiteral("destino")) + QLatin1Char('/');
    QDir().mkpath(destino + QStringLiteral("Backups/") + copia +
                  QStringLiteral(".zentilo-nuevo/x"));
    p.prompter->Mostrados.clear();
    TCambioUbicacion(bd, op, destino).Ejecutar(TOpcionUbicacion::Mover);
    EXPECT_EQ(DirDatos, destino);
    ConDatosEnCarpetaConfigurada();
    EXPECT_TRUE(QFile::exists(anterior + QStringLiteral("Backups/") + copia));
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgBackupsNoMovidos({copia})});
}

TEST_F(BaseDatos, CrearUnaBaseNuevaConservaPrimeraVez) {
    bd.BDUS.ExecSQL(QStringLiteral("UPDATE Usuario SET PrimeraVez = 0"));
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha) VALUES (7)"));
    bd.CerrarBDUS();
    const QString anterior = DirDatos;
    const QString destino = prueba::CarpetaNueva(QStringLiteral("crear")) + QLatin1Char('/');
    prueba::EscribirFichero(destino + FicheroBDUS, "se sustituye");
    TFNuevaUbicacion f(bd, op, destino);
    Hijo<QRadioButton>(f, "Opc2")->setChecked(true);
    Hijo<QPushButton>(f, "BotonTransladar")->click();
    EXPECT_EQ(DirDatos, destino);
    ConDatosEnCarpetaConfigurada();
    EXPECT_EQ(op.Llamadas, kCierreYReapertura);
    bd.AbrirBDUS();
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT PrimeraVez FROM Usuario")), 0);
    bd.CerrarBDUS();
    EXPECT_TRUE(QFile::exists(anterior + FicheroBDUS));

    // A creation that fails keeps the old folder.
    const QString malo = prueba::CarpetaNueva(QStringLiteral("malo")) + QLatin1Char('/');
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
    DirDatos = otra;
    {
        TBasesDatos b;
        ASSERT_TRUE(prueba::CrearYAbrir(b));
        GrabarPasswordUsuario(b, QStringLiteral("secreta"));
        b.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha) VALUES (1)"));
        b.CerrarBDUS();
    }
    DirDatos = anterior;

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
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Notas")), 1);
    bd.CerrarBDUS();

    // A database of an older version ends the program for its conversion.
    DirDatos = anterior;
    const QString vieja = prueba::CarpetaNueva(QStringLiteral("vieja")) + QLatin1Char('/');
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
    EXPECT_EQ(TCambioUbicacion(bd, op, vieja).Ejecutar(TOpcionUbicacion::Utilizar),
              TFinUbicacion::Terminar);
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgBaseDatosAnterior});
    EXPECT_EQ(op.Llamadas, kCierre);
    EXPECT_EQ(CarpetaGuardada(), vieja);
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
    QFile::setPermissions(anterior + QStringLiteral("Backups/") + copia,
                          fichero | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString base = prueba::CarpetaNueva(QStringLiteral("nuevas"));
    const QString destino = base + QStringLiteral("/disco/Zentilo/");
    TCambioUbicacion(bd, op, destino).Ejecutar(TOpcionUbicacion::Mover);
    ASSERT_EQ(DirDatos, destino);
    for (const QString& c :
         {base + QStringLiteral("/disco"), destino, destino + QStringLiteral("Backups"),
          destino + QStringLiteral("Anterior")})
        EXPECT_EQ(QFile::permissions(c), carpeta) << c.toStdString();
    for (const QString& f : {destino + FicheroBDUS, destino + QStringLiteral("Backups/") + copia})
        EXPECT_EQ(QFile::permissions(f), fichero) << f.toStdString();
}
