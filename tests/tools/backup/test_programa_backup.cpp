// The real program of the build, run as the main program starts it, in this test's HOME.
#include "BackupArchivo.h"
#include "apoyo.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QProcessEnvironment>

using namespace prueba;

namespace {

TSalidaHerramienta Backup(const QStringList& argumentos) {
    qputenv("ZENTILO_AUTOEXIT", "1");
    TSalidaHerramienta r = Herramienta(CarpetaProgramas() + QStringLiteral("/Backup"), argumentos);
    qunsetenv("ZENTILO_AUTOEXIT");
    return r;
}

QStringList FicherosDe(const QString& carpeta) {
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    r.sort();
    return r;
}

} // namespace

TEST(ProgramaBackup, SinElCodigoDeProductoAvisaYNoEscribeNada) {
    const QStringList antes = FicherosDe(Home());
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("zent7"), ModoBackup, Home() + QLatin1Char('/'),
                                     QStringLiteral("a.ZIP")}}) {
        const TSalidaHerramienta r = Backup(args);
        EXPECT_EQ(r.Codigo, 1);
        EXPECT_TRUE(
            r.Salida.contains(QStringLiteral("Esta utilidad debe ser abierta desde Zentilo 7.")))
            << r.Salida.toStdString();
    }
    EXPECT_EQ(FicherosDe(Home()), antes);
}

// The exit backup's arguments, as the main program passes them, then a restore of that archive.
TEST(ProgramaBackup, BackupDeSalidaYRestauracionConConfiguracion) {
    const TUsuarioBackup u = CrearUsuario();
    QDir().mkpath(u.Entorno.DirBackups()); // the main program makes it with the data folder
    const QString carpeta = CarpetaNueva(QStringLiteral("Mis copias")) + QLatin1Char('/');
    const QString nombre = QStringLiteral("20261213(7.3.5)_ana.ZIP");
    TSalidaHerramienta r = Backup({CodigoProducto, ModoBackup, carpeta, nombre, OpcionRedundante});
    EXPECT_EQ(r.Codigo, 0);
    EXPECT_TRUE(r.Salida.contains(MsgBackupTerminado)) << r.Salida.toStdString();
    const QString archivo = carpeta + nombre;
    const TSalidaHerramienta t =
        Herramienta(QStringLiteral("unzip"), {QStringLiteral("-t"), archivo});
    EXPECT_EQ(t.Codigo, 0) << t.Salida.toStdString();
    EXPECT_EQ(LeerFichero(u.Entorno.DirBackups() + nombre), LeerFichero(archivo));

    EscribirFichero(u.Entorno.FicheroDatos(), "cambiado");
    EscribirFichero(u.Entorno.FicheroIni, u.Ini + "[Otra]\r\nx=1\r\n");
    r = Backup({CodigoProducto, ModoRestore, archivo, nombre, OpcionConfig});
    EXPECT_EQ(r.Codigo, 0);
    EXPECT_TRUE(r.Salida.contains(MsgRestauracionCorrecta)) << r.Salida.toStdString();
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroIni), u.Ini);
}

// A common tool's archive with the files in another order: warned, refused, closed.
TEST(ProgramaBackup, RestauracionDeUnZipAjenoSeRechaza) {
    const TUsuarioBackup u = CrearUsuario();
    const QString carpeta = CarpetaNueva(QStringLiteral("zip"));
    for (const QString& f : {EntradaIni, EntradaDatos, EntradaLog})
        EscribirFichero(carpeta + QLatin1Char('/') + f, "x");
    const QString archivo = carpeta + QStringLiteral("/ajeno.zip");
    ASSERT_EQ(Herramienta(QStringLiteral("zip"),
                          {QStringLiteral("-q"), archivo, EntradaIni, EntradaDatos, EntradaLog},
                          carpeta)
                  .Codigo,
              0);
    const TSalidaHerramienta r =
        Backup({CodigoProducto, ModoRestore, archivo, QStringLiteral("ajeno.zip")});
    EXPECT_TRUE(r.Salida.contains(QStringLiteral("No se encuentran algunos de sus ficheros.")))
        << r.Salida.toStdString();
    EXPECT_TRUE(r.Salida.contains(MsgCopiaIncorrecta)) << r.Salida.toStdString();
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), u.Datos);
}
