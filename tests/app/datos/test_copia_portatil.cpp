// The portable copy: its files, its settings with PenDrive set, its removal, and its data
// taken back into the data folder.
#include "CambioUbicacion.h"
#include "CopiaPortatil.h"
#include "UBaseDatos.h"
#include "UPenDrive.h"
#include "operaciones_prueba.h"
#include "programa_prueba.h"
#include "vdbmotor.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QStringList kCierre{"PararAvisos", "CerrarBCA", "CerrarBDUS"};

// A program folder with every file a copy carries, a help page and the skin; a data folder
// with its database and a settings file with a value of the user's.
struct Portatil : ::testing::Test {
    Programa p;
    void SetUp() override {
        DirPrograma = prueba::CarpetaNueva(QStringLiteral("programa")) + QLatin1Char('/');
        DirDatos = prueba::CarpetaNueva(QStringLiteral("mis datos")) + QLatin1Char('/');
        for (const QString& f : FicherosPrograma())
            prueba::EscribirFichero(DirPrograma + f, f.toUtf8());
        QDir().mkpath(DirPrograma + QStringLiteral("Ayuda"));
        prueba::EscribirFichero(DirPrograma + QStringLiteral("Ayuda/Indice.htm"), "<html/>");
        QDir().mkpath(DirPrograma + SubdirSkins);
        ConfigUsuario.TXSkin.Nombre = QStringLiteral("Estandar");
        prueba::EscribirFichero(DirPrograma + SubdirSkins + QStringLiteral("Estandar.skn"), "skin");
        prueba::EscribirFichero(DirDatos + FicheroBDUS, "datos del equipo");
        IniConfiguracion->WriteString(QStringLiteral("Skin"), QStringLiteral("Nombre"),
                                      QStringLiteral("Estandar"));
        IniConfiguracion->FlushFile();
        destino = prueba::CarpetaNueva(QStringLiteral("usb")) + QStringLiteral("/zentilo/");
    }
    QString destino;
};

// The bytes of a new Data.db of this program, made in a folder of its own.
QByteArray DataDBNueva() {
    const QString guardada = DirDatos;
    DirDatos = prueba::CarpetaNueva(QStringLiteral("nueva")) + QLatin1Char('/');
    {
        TBasesDatos bd;
        EXPECT_TRUE(bd.CrearBaseDatos());
    }
    const QByteArray r = prueba::LeerFichero(DirDatos + FicheroBDUS);
    DirDatos = guardada;
    return r;
}

} // namespace

TEST_F(Portatil, ExportarLlevaLaListaDeFicherosYLaConfiguracionConPenDrive) {
    const QByteArray iniUsuario = prueba::LeerFichero(IniConfiguracion->FileName());
    TCopiaPortatil copia(destino);
    QStringList operaciones;
    int pasos = 0;
    copia.Operacion = [&](const QString& t) { operaciones << t; };
    copia.Avanzar = [&] { ++pasos; };
    EXPECT_EQ(copia.Exportar(false), QString());
    EXPECT_LE(pasos, 18);
    EXPECT_EQ(operaciones.first(), QStringLiteral("Creando directorios ..."));
    EXPECT_EQ(operaciones.last(), QStringLiteral("Zentilo USB terminado ..."));

    QStringList copiados = QDir(destino).entryList(QDir::Files);
    QStringList esperados = FicherosPrograma();
    esperados << FicheroIni;
    copiados.sort();
    esperados.sort();
    EXPECT_EQ(copiados, esperados);
    for (const QString& f : FicherosPrograma())
        EXPECT_EQ(prueba::LeerFichero(destino + f), f.toUtf8()) << f.toStdString();
    EXPECT_EQ(prueba::LeerFichero(destino + QStringLiteral("BD/Data.db")), "datos del equipo");
    EXPECT_EQ(prueba::LeerFichero(destino + QStringLiteral("Skins7/Estandar.skn")), "skin");
    EXPECT_TRUE(QFile::exists(destino + QStringLiteral("Ayuda/Indice.htm")));

    EXPECT_EQ(prueba::LeerFichero(destino + FicheroIni).count("[Inicio]"), 1);
    TvdrIniFile ini(destino + FicheroIni);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Inicio"), QStringLiteral("PenDrive"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Skin"), QStringLiteral("Nombre"), {}),
              QStringLiteral("Estandar"));
    // The user's own settings file is left as it was.
    EXPECT_EQ(prueba::LeerFichero(IniConfiguracion->FileName()), iniUsuario);

    // A second export replaces every file.
    prueba::EscribirFichero(DirPrograma + QStringLiteral("Zentilo"), "nuevo");
    prueba::EscribirFichero(DirDatos + FicheroBDUS, "datos nuevos");
    EXPECT_EQ(TCopiaPortatil(destino).Exportar(false), QString());
    EXPECT_EQ(prueba::LeerFichero(destino + QStringLiteral("Zentilo")), "nuevo");
    EXPECT_EQ(prueba::LeerFichero(destino + QStringLiteral("BD/Data.db")), "datos nuevos");
}

TEST_F(Portatil, AutorunEnLaRaizYFicheroAusente) {
    struct Caso {
        const char* relativa;
        QStringList lineas;
    } casos[] = {
        {"", {"[autorun]", "OPEN=Zentilo", "ICON=Zentilo,0"}},
        {"copias/zentilo/",
         {"[autorun]", "OPEN=copias/zentilo/Zentilo", "ICON=copias/zentilo/Zentilo,0"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LineasAutorun(QString::fromUtf8(c.relativa)), c.lineas) << c.relativa;
    const TUbicacionPortatil u = UbicacionPortatil(destino);
    EXPECT_EQ(u.Raiz + u.Relativa, destino);
    EXPECT_TRUE(u.Raiz.endsWith(QLatin1Char('/')));

    QFile::remove(DirPrograma + QStringLiteral("libvdrvdb.so"));
    TOperacionesGrabadas op;
    TFPenDrive f(op);
    EXPECT_EQ(f.objectName(), QStringLiteral("FPenDrive"));
    EXPECT_FALSE(Hijo<QPushButton>(f, "BotonCrear")->isEnabled());
    Hijo<QPushButton>(f, "BotonCrear")->click();
    EXPECT_FALSE(QDir(destino).exists());
    p.prompter->Textos << destino;
    Hijo<QPushButton>(f, "SeleccionarDirectorio")->click();
    EXPECT_TRUE(Hijo<QPushButton>(f, "BotonCrear")->isEnabled());
    EXPECT_FALSE(Hijo<QPushButton>(f, "BotonImportar")->isEnabled());
    EXPECT_TRUE(Hijo<QLabel>(f, "EtiSize")->text().endsWith(QStringLiteral(" MB.")));
    Hijo<QPushButton>(f, "BotonCrear")->click();
    EXPECT_EQ(p.prompter->Mostrados,
              QStringList({"Seleccionar Ubicación", MsgFicheroUsbAusente("libvdrvdb.so")}));
    EXPECT_TRUE(p.prompter->Mostrados.last().contains(QStringLiteral("Repita el proceso")));
    // The databases stay open during an export.
    EXPECT_TRUE(op.Llamadas.isEmpty());
}

TEST_F(Portatil, BorrarDejaLoAjenoEImportarSustituyeLaBase) {
    ASSERT_EQ(TCopiaPortatil(destino).Exportar(false), QString());
    prueba::EscribirFichero(destino + QStringLiteral("BD/mio.txt"), "del usuario");

    // The stick's data comes back; at the reopening the file is already whole.
    const QByteArray delUsb = DataDBNueva();
    prueba::EscribirFichero(destino + QStringLiteral("BD/Data.db"), delUsb);
    TOperacionesGrabadas op;
    QByteArray alAbrir;
    op.AlAbrirBDUS = [&] { alAbrir = prueba::LeerFichero(DirDatos + FicheroBDUS); };
    EXPECT_TRUE(TCopiaPortatil(destino).Importar(op));
    EXPECT_EQ(alAbrir, delUsb);
    EXPECT_EQ(op.Llamadas, kCierre + QStringList({"AbrirBDUS", "AbrirBCA", "Recargar"}));
    EXPECT_EQ(QDir(DirDatos).entryList(QDir::Files), QStringList{FicheroBDUS});

    TCopiaPortatil(destino).Borrar();
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(destino + QStringLiteral("BD")).entryList(QDir::Files),
              QStringList{QStringLiteral("mio.txt")});
    EXPECT_FALSE(QDir(destino + SubdirSkins).exists());

    // Without a database on the stick nothing changes and the files are reopened.
    op.Llamadas.clear();
    QStringList operaciones;
    TCopiaPortatil vacia(destino);
    vacia.Operacion = [&](const QString& t) { operaciones << t; };
    EXPECT_FALSE(vacia.Importar(op));
    EXPECT_EQ(operaciones.last(), QStringLiteral("ERROR. No existe BD en la ubicación."));
    EXPECT_EQ(prueba::LeerFichero(DirDatos + FicheroBDUS), delUsb);
    EXPECT_EQ(op.Llamadas, kCierre + QStringList({"AbrirBCA", "AbrirBDUS", "Recargar"}));
}

// A Data.db whose last commit waits in its write-ahead log while the program holds it open is
// copied whole; what a crash left beside the target goes before the new file arrives.
TEST(CopiarDataDB, LlevaLoQueEsperaEnElLogYQuitaLosRestosDelDestino) {
    const QString origen =
        prueba::CarpetaNueva(QStringLiteral("origen")) + QStringLiteral("/Data.db");
    const QString destino =
        prueba::CarpetaNueva(QStringLiteral("destino")) + QStringLiteral("/Data.db");
    DirPrograma = prueba::CarpetaProgramas(); // the release's key file
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
    TVDBDatabase viva;
    viva.NombreBD = origen;
    viva.Clave = clave;
    viva.Wal = true;
    viva.Create();
    viva.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)"));
    viva.ExecSQL(QStringLiteral("INSERT INTO T DEFAULT VALUES"));
    ASSERT_TRUE(viva.PuntoControlPendiente());
    for (const char* anexo : {"-wal", "-shm", "-journal"})
        prueba::EscribirFichero(destino + QLatin1String(anexo), "restos de otra base");

    ASSERT_TRUE(CopiarDataDB(origen, destino));
    for (const char* anexo : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(destino + QLatin1String(anexo))) << anexo;
    TVDBDatabase copia;
    copia.NombreBD = destino;
    copia.Clave = clave;
    copia.Open();
    EXPECT_EQ(copia.ValorSQL(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
    EXPECT_EQ(copia.ValorSQL(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
}

// A copy into the program folder, the data folder or the settings folder, or into one that
// holds or lies inside them, is refused as the folder is chosen: nothing is written or
// deleted there, and "Exportar" stays off.
TEST_F(Portatil, NoSeExportaSobreElProgramaNiSusDatos) {
    prueba::EscribirFichero(DirUsuario + FicheroLog, "registro");
    const QString usuario = DirUsuario;
    const auto contenido = [&] {
        QMap<QString, QByteArray> r;
        for (const QString& carpeta : {DirPrograma, DirDatos, usuario})
            for (const QString& f : QDir(carpeta).entryList(QDir::Files))
                r.insert(carpeta + f, prueba::LeerFichero(carpeta + f));
        return r;
    };
    const auto antes = contenido();
    struct Caso {
        const char* nombre;
        QString carpeta;
    } casos[] = {
        {"programa", DirPrograma},
        {"contiene el programa", QFileInfo(PathToDir(DirPrograma)).path()},
        {"dentro de los datos", DirDatos + QStringLiteral("usb")},
        {"configuración", DirUsuario},
    };
    for (const Caso& c : casos) {
        TOperacionesGrabadas op;
        TFPenDrive f(op);
        p.prompter->Mostrados.clear();
        p.prompter->Textos << c.carpeta;
        Hijo<QPushButton>(f, "SeleccionarDirectorio")->click();
        EXPECT_EQ(p.prompter->Mostrados,
                  QStringList({"Seleccionar Ubicación", MsgUbicacionUsbNoValida}))
            << c.nombre;
        for (const char* boton : {"BotonCrear", "BotonImportar", "BotonBorrar"}) {
            EXPECT_FALSE(Hijo<QPushButton>(f, boton)->isEnabled()) << c.nombre << boton;
            Hijo<QPushButton>(f, boton)->click();
        }
        EXPECT_EQ(TCopiaPortatil(c.carpeta).Exportar(false), MsgUbicacionUsbNoValida) << c.nombre;
        TCopiaPortatil(c.carpeta).Borrar();
        EXPECT_EQ(contenido(), antes) << c.nombre;
        EXPECT_TRUE(op.Llamadas.isEmpty()) << c.nombre;
    }
    EXPECT_FALSE(QFile::exists(DirPrograma + FicheroIni));
    EXPECT_FALSE(QDir(DirPrograma + SubdirBDPortatil).exists());
}

// A file that cannot be written in the target (here a folder in its way) leaves the copy that
// was there whole, and the user is told.
TEST_F(Portatil, UnaCopiaQueFallaDejaLaAnteriorEntera) {
    ASSERT_EQ(TCopiaPortatil(destino).Exportar(false), QString());
    QMap<QString, QByteArray> antes;
    for (const QString& f : FicherosPrograma() + QStringList{QStringLiteral("BD/Data.db")})
        antes.insert(f, prueba::LeerFichero(destino + f));
    for (const QString& f : FicherosPrograma())
        prueba::EscribirFichero(DirPrograma + f, "versión nueva");
    prueba::EscribirFichero(DirDatos + FicheroBDUS, "datos nuevos");
    const QString skin = destino + SubdirSkins + QStringLiteral("Estandar.skn");
    QFile::remove(skin);
    QDir().mkpath(skin + QStringLiteral("/en medio"));

    TOperacionesGrabadas op;
    TFPenDrive f(op);
    p.prompter->Textos << destino;
    Hijo<QPushButton>(f, "SeleccionarDirectorio")->click();
    Hijo<QPushButton>(f, "BotonCrear")->click();
    ASSERT_EQ(p.prompter->Mostrados.size(), 2);
    EXPECT_TRUE(p.prompter->Mostrados[1].startsWith(QStringLiteral("No se ha podido crear")))
        << p.prompter->Mostrados[1].toStdString();
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        EXPECT_EQ(prueba::LeerFichero(destino + it.key()), it.value()) << it.key().toStdString();
    // No temporary name is left beside the files.
    QStringList restos;
    QDirIterator recorrido(destino, QDir::Files, QDirIterator::Subdirectories);
    while (recorrido.hasNext())
        if (recorrido.next().contains(QStringLiteral(".zentilo-")))
            restos << recorrido.filePath();
    EXPECT_TRUE(restos.isEmpty()) << restos.join(u' ').toStdString();
}

// The copy's data is the user's alone: its BD folder and the folder of the copy itself (which
// holds the settings) are 0700, its database and settings 0600; the program keeps its modes.
TEST_F(Portatil, LosDatosDeLaCopiaSonSoloDelUsuario) {
    QFile::setPermissions(DirPrograma + QStringLiteral("Zentilo"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadUser | QFileDevice::WriteUser |
                              QFileDevice::ExeUser | QFileDevice::ReadOther |
                              QFileDevice::ExeOther);
    ASSERT_EQ(TCopiaPortatil(destino).Exportar(false), QString());
    const QFileDevice::Permissions fichero = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileDevice::Permissions carpeta = fichero | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    EXPECT_EQ(QFile::permissions(destino), carpeta);
    EXPECT_EQ(QFile::permissions(destino + SubdirBDPortatil), carpeta);
    EXPECT_EQ(QFile::permissions(destino + SubdirBDPortatil + FicheroBDUS), fichero);
    EXPECT_EQ(QFile::permissions(destino + FicheroIni), fichero);
    EXPECT_EQ(QFile::permissions(destino + QStringLiteral("Zentilo")),
              QFile::permissions(DirPrograma + QStringLiteral("Zentilo")));
}
