// A backup archive and what a restore writes hold the user's data: readable by the user alone.
#include "BackupArchivo.h"
#include "apoyo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace prueba;

namespace {

// Read and write for the owner and nothing for group or others; when the test's user owns the
// file, Qt reports the *User bits alongside the *Owner ones, so both sets are expected.
const QFileDevice::Permissions Fichero0600 = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser;
// The folder mode adds execute, which is what lets the owner enter it.
const QFileDevice::Permissions Carpeta0700 =
    Fichero0600 | QFileDevice::ExeOwner | QFileDevice::ExeUser;

} // namespace

TEST(PermisosBackup, ElArchivoYLoRestauradoSonSoloDelUsuario) {
    const TUsuarioBackup u = CrearUsuario();
    // The backups folder must not exist yet, so the later check sees the mode the backup itself
    // gave the folder when it created it.
    ASSERT_FALSE(QFileInfo::exists(u.Entorno.DirBackups()));
    const TResultadoBackup r = HacerBackup(
        u.Entorno, LeerComando({CodigoProducto, ModoBackup, QString(), QStringLiteral("a.ZIP")}),
        QStringLiteral("7.3.5.0"));
    ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
    EXPECT_EQ(QFile::permissions(r.Ruta), Fichero0600);
    EXPECT_EQ(QFile::permissions(u.Entorno.DirBackups()), Carpeta0700);

    // Files another program left readable by everyone come back the user's alone.
    for (const QString& f : {u.Entorno.FicheroDatos(), u.Entorno.FicheroIni, u.Entorno.FicheroLog})
        QFile::setPermissions(f, Fichero0600 | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The restore runs over files that are now also readable by group and others. OpcionConfig
    // makes it rewrite the settings too, so all three files must come back owner-only.
    ASSERT_EQ(Restaurar(u.Entorno,
                        LeerComando({CodigoProducto, ModoRestore, r.Ruta, QStringLiteral("a.ZIP"),
                                     OpcionConfig}),
                        QStringLiteral("7.3.5.0")),
              TRestauracion::Correcta);
    for (const QString& f : {u.Entorno.FicheroDatos(), u.Entorno.FicheroIni, u.Entorno.FicheroLog})
        EXPECT_EQ(QFile::permissions(f), Fichero0600) << f.toStdString();
}
