/*
 * Runs the built Actualizacion executable as a separate process against a local HTTP server. It
 * checks that, in download mode, the program asks only for the update list and leaves the program
 * folder untouched.
 */
#include "entorno.h"
#include "paquetes.h"
#include "servidor_http.h"

#include "vdrfirma.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using Resultado = prueba::TEjecucion;

// The real program, copied with its libraries and the publisher's key beside it.
QString CopiaActualizacion(const QByteArray& clavePublica) {
    // Copies the executable and every lib*.so* beside it into a fresh folder. Each copy is
    // checked, so a missing library shows as a failure.
    const QString destino = prueba::CarpetaNueva(QStringLiteral("bin"));
    const QDir origen(prueba::CarpetaProgramas());
    QStringList ficheros = origen.entryList({QStringLiteral("lib*.so*")}, QDir::Files);
    ficheros << QStringLiteral("Actualizacion");
    for (const QString& f : ficheros)
        EXPECT_TRUE(QFile::copy(origen.filePath(f), destino + QLatin1Char('/') + f));
    // The key file holds the public key as hex with a trailing newline, next to the executable.
    prueba::EscribirFichero(destino + QStringLiteral("/Actualizacion.pub"),
                            clavePublica.toHex() + "\n");
    return destino;
}

Resultado Ejecutar(const QString& bin, const QStringList& argumentos) {
    return prueba::EjecutarSinDialogos(bin + QStringLiteral("/Actualizacion"), argumentos);
}

} // namespace

TEST(ProgramaActualizacion, ElModoDescargaLeeLaListaAlMostrarse) {
    const QString bin = CopiaActualizacion(GenerarClavesFirma().Publica);
    const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
    prueba::EscribirFichero(programa + QStringLiteral("/Zentilo"), "versión 7.3.5");
    // Every request gets the same one-line list offering Z736.Update.
    prueba::TServidorHTTP servidor([](const prueba::TPeticionRecibida&) {
        prueba::TRespuesta r;
        r.Cuerpo = "UPD;d;f;Z736.Update;;NO;Titulo;1";
        return r;
    });
    // Closed as soon as it shows: the list was read, nothing downloaded or changed.
    const Resultado r =
        Ejecutar(bin, {"0", "Zentilo", servidor.URL("/soporte/Upd7x/Z735.Updlis"), programa});
    EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
    // Exactly one request, for the list path only. No description or package is fetched.
    ASSERT_EQ(servidor.Peticiones().size(), 1);
    EXPECT_EQ(servidor.Peticiones()[0].Ruta(), QByteArray("/soporte/Upd7x/Z735.Updlis"));
    EXPECT_EQ(QDir(programa).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Zentilo"}));
    EXPECT_EQ(prueba::LeerFichero(programa + "/Zentilo"), QByteArray("versión 7.3.5"));
}
