#include "autosalida.h"
#include "entorno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

// The ready file appears only once the window has been shown and its queued events have run:
// a harness that waits for it never types into a window still starting.
TEST(AutoSalida, FicheroDeListoTrasMostrarseLaVentana) {
    const QString fichero =
        prueba::CarpetaNueva(QStringLiteral("listo")) + QStringLiteral("/listo");
    qputenv("ZENTILO_LISTO", QFile::encodeName(fichero));
    QWidget ventana;
    AvisarListo(&ventana);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(fichero)) << "written before the window was shown";
    ventana.show();
    EXPECT_FALSE(QFile::exists(fichero)) << "written before the start-up events ran";
    QCoreApplication::processEvents();
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toLongLong(), QCoreApplication::applicationPid());
    qunsetenv("ZENTILO_LISTO");
}

TEST(AutoSalida, SinVariableNoSeEscribeNada) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("sinlisto"));
    qunsetenv("ZENTILO_LISTO");
    QWidget ventana;
    AvisarListo(&ventana);
    ventana.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(carpeta).isEmpty());
}
