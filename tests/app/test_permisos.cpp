// The program run as a user would: what it creates for the user (the settings and log folder,
// the data folder and its subfolders, Data.db, Zentilo7.ini, Zentilo.log, Data.db's derived key,
// the kept background) is theirs alone.
#include "entorno.h"
#include "usuario_normal.h"
#include "vdrcarpetas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

TEST(Programa, LoQueCreaParaElUsuarioSoloLoLeeElUsuario) {
    const prueba::TEjecucion r =
        prueba::EjecutarSinDialogos(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo"));
    ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    const QFileDevice::Permissions fichero = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileDevice::Permissions carpeta = fichero | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    const QString usuario = prueba::Home() + QStringLiteral("/.config/Zentilo/");
    const QString datos = GetPathDocuments() + QStringLiteral("Zentilo 7/");
    const struct {
        QString ruta;
        QFileDevice::Permissions permisos;
    } esperados[] = {
        {usuario, carpeta},
        {usuario + QStringLiteral("Zentilo7.ini"), fichero},
        {usuario + QStringLiteral("Zentilo.log"), fichero},
        // Data.db's derived key, kept for the next start.
        {usuario + QStringLiteral("Data.clave"), fichero},
        {datos, carpeta},
        {datos + QStringLiteral("Backups"), carpeta},
        {datos + QStringLiteral("Anterior"), carpeta},
        {datos + QStringLiteral("Data.db"), fichero},
        // The skin's background kept for the next start.
        {prueba::Home() + QStringLiteral("/.cache/Zentilo"), carpeta},
        {prueba::Home() + QStringLiteral("/.cache/Zentilo/Fondo.cache"), fichero},
    };
    for (const auto& e : esperados) {
        ASSERT_TRUE(QFileInfo::exists(e.ruta)) << e.ruta.toStdString();
        EXPECT_EQ(QFile::permissions(e.ruta), e.permisos) << e.ruta.toStdString();
    }
}

// A data folder the user cannot write, or a Data.db of mode 0400: the program says so and does
// not run on a database where every change would fail; Data.db is left as it was.
TEST(ProgramaUsuarioNormal, DatosDeSoloLecturaSeInformanYNoSeUsan) {
    const prueba::TUsuarioNormal u;
    if (!u.NoDisponible().isEmpty())
        GTEST_SKIP() << u.NoDisponible().toStdString();
    ASSERT_EQ(u.Ejecutar(QStringLiteral("Zentilo")).codigo, 0);
    const QString datos = u.CarpetaDatos();
    const QString db = datos + QStringLiteral("Data.db");
    ASSERT_TRUE(QFileInfo::exists(db));
    const QFileDevice::Permissions r = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    const QFileDevice::Permissions rw = r | QFileDevice::WriteOwner | QFileDevice::WriteUser;
    const QFileDevice::Permissions rx = r | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    const QFileDevice::Permissions rwx = rw | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    const struct {
        const char* nombre;
        QFileDevice::Permissions carpeta, fichero;
        QString nombrado;
    } casos[] = {
        {"carpeta 0500", rx, rw, datos},
        {"Data.db 0400", rwx, r, db},
    };
    const QFileDevice::Permissions Propietario =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QByteArray antes = prueba::LeerFichero(db);
        QFile::setPermissions(db, c.fichero);
        QFile::setPermissions(datos, c.carpeta);
        const prueba::TEjecucion e = u.Ejecutar(QStringLiteral("Zentilo"));
        QFile::setPermissions(datos, rwx);
        EXPECT_EQ(e.codigo, 0) << e.errores.toStdString();
        EXPECT_TRUE(e.errores.contains(QStringLiteral("No tiene permiso para leer y escribir en ") +
                                       c.nombrado + QLatin1Char('.')))
            << e.errores.toStdString();
        EXPECT_FALSE(e.errores.contains(QStringLiteral("No es una Base de Datos de Zentilo")))
            << e.errores.toStdString();
        // The owner's bits: those of "the user" are root's, who may do anything.
        EXPECT_EQ(QFile::permissions(db) & Propietario, c.fichero & Propietario);
        EXPECT_EQ(prueba::LeerFichero(db), antes);
        QFile::setPermissions(db, rw);
    }
}
