// The program run as a user would: what it creates for the user (the settings and log folder,
// the data folder and its subfolders, Data.db, Zentilo7.ini, Zentilo.log) is theirs alone.
#include "entorno.h"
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
        {datos, carpeta},
        {datos + QStringLiteral("Backups"), carpeta},
        {datos + QStringLiteral("Anterior"), carpeta},
        {datos + QStringLiteral("Data.db"), fichero},
    };
    for (const auto& e : esperados) {
        ASSERT_TRUE(QFileInfo::exists(e.ruta)) << e.ruta.toStdString();
        EXPECT_EQ(QFile::permissions(e.ruta), e.permisos) << e.ruta.toStdString();
    }
}
