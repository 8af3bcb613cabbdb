#include "entorno.h"
#include "paquetes.h"

#include "vdrfirma.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using Resultado = prueba::TEjecucion;

// The real program, copied with its libraries and the publisher's key beside it.
QString CopiaActualizacion(const QByteArray& clavePublica) {
    const QString destino = prueba::CarpetaNueva(QStringLiteral("bin"));
    const QDir origen(prueba::CarpetaProgramas());
    QStringList ficheros = origen.entryList({QStringLiteral("lib*.so*")}, QDir::Files);
    ficheros << QStringLiteral("Actualizacion");
    for (const QString& f : ficheros)
        EXPECT_TRUE(QFile::copy(origen.filePath(f), destino + QLatin1Char('/') + f));
    prueba::EscribirFichero(destino + QStringLiteral("/Actualizacion.pub"),
                            clavePublica.toHex() + "\n");
    return destino;
}

Resultado Ejecutar(const QString& bin, const QStringList& argumentos) {
    return prueba::EjecutarSinDialogos(bin + QStringLiteral("/Actualizacion"), argumentos);
}

} // namespace

TEST(ProgramaActualizacion, AplicaSoloElPaqueteFirmado) {
    const TClavesFirma claves = GenerarClavesFirma();
    const QString bin = CopiaActualizacion(claves.Publica);
    const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
    prueba::EscribirFichero(programa + QStringLiteral("/Zentilo"), "versión 7.3.4");
    const QString ruta = prueba::CarpetaNueva(QStringLiteral("descargas")) + "/Z735.Update";

    paquetes::TPaquete p;
    p.Parche("Zentilo", "versión 7.3.4", "versión 7.3.5").Anadir("Skins7\\Nueva.skn", "piel");
    // Signed by someone else: refused, nothing changes.
    prueba::EscribirFichero(ruta, p.Firmado(GenerarClavesFirma().Privada));
    Resultado r = Ejecutar(bin, {"--aplicar", ruta, programa});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.salida.contains("La firma de la actualización no es válida"))
        << r.salida.toStdString();
    EXPECT_EQ(prueba::LeerFichero(programa + "/Zentilo"), QByteArray("versión 7.3.4"));
    EXPECT_FALSE(QFile::exists(programa + "/Skins7"));

    prueba::EscribirFichero(ruta, p.Firmado(claves.Privada));
    r = Ejecutar(bin, {"--aplicar", ruta, programa});
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_EQ(prueba::LeerFichero(programa + "/Zentilo"), QByteArray("versión 7.3.5"));
    EXPECT_EQ(prueba::LeerFichero(programa + "/Skins7/Nueva.skn"), QByteArray("piel"));
    EXPECT_TRUE(r.salida.contains("Actualizado: " + programa + "/Zentilo"));
    EXPECT_EQ(QDir(programa).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Skins7", "Zentilo"}));
}
