// The real Soporte of the program folder, run as the main window starts it.
#include "ConstantesSoporte.h"
#include "entorno.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using Salida = prueba::TEjecucion;

// Runs the built Soporte from the program folder through prueba::EjecutarSinDialogos and returns
// its exit code and error output, so each test sees the program as a separate process.
Salida EjecutarSoporte() {
    return prueba::EjecutarSinDialogos(prueba::CarpetaProgramas() + QStringLiteral("/Soporte"));
}

} // namespace

// The log is seeded with a CRLF line first, so the checks show that the tool keeps what was there
// and appends its block after it, opened by the ">>>> Zentilo" version line and closed by "<<<<
// Zentilo".
TEST(ProgramaSoporte, UnaEjecucionFormaSuBloqueEnElRegistro) {
    const QString log = CarpetaUsuarioZentilo() + FicheroLog;
    QDir().mkpath(CarpetaUsuarioZentilo());
    prueba::EscribirFichero(log, "bloque de Zentilo\r\n");
    const Salida r = EjecutarSoporte();
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_FALSE(r.errores.contains(QStringLiteral("No se ha podido"))) << r.errores.toStdString();
    const QString texto = QString::fromUtf8(prueba::LeerFichero(log));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("bloque de Zentilo\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral(">>>> Zentilo 7.2.0.2841")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<<<< Zentilo")));
    // The tool reads the settings; it writes none.
    EXPECT_FALSE(QFileInfo::exists(CarpetaUsuarioZentilo() + FicheroIniAnterior));
    EXPECT_FALSE(QFileInfo::exists(CarpetaUsuarioZentilo() + FicheroIni));
}

TEST(ProgramaSoporte, RegistroIlegibleAvisaYTerminaBien) {
    // A directory at the log's path makes the log unreadable; the tool must still exit with 0 and
    // report the read failure on its error output.
    QDir().mkpath(CarpetaUsuarioZentilo() + FicheroLog);
    const Salida r = EjecutarSoporte();
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    EXPECT_TRUE(r.errores.contains(QStringLiteral("No se ha podido leer el fichero Zentilo.log")))
        << r.errores.toStdString();
}
