// The publisher's key: the program ships its public half, and the signing script's packages
// are the ones the applier accepts (the script's Ed25519 is openssl's, the applier's Crypto++).
#include "entorno.h"
#include "paquetes.h"

#include "UAplicarActualizacion.h"
#include "vdrfirma.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using paquetes::TPaquete;

namespace {

QString Guion() {
    return prueba::RaizFuentes() + QStringLiteral("/scripts/firmar-actualizacion.py");
}

// Runs the signing script; its exit code.
int Guion(const QStringList& argumentos, QString* errores = nullptr) {
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{Guion()} + argumentos);
    if (!p.waitForFinished(30000))
        return -1;
    if (errores)
        *errores = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Applies a package file to a fresh program folder with the key; whether it was applied, and
// the file it wrote.
bool Aplicar(const QString& paquete, const QByteArray& clave, QByteArray* escrito) {
    const QString programa = prueba::CarpetaNueva(QStringLiteral("programa"));
    prueba::EscribirFichero(programa + QStringLiteral("/Zentilo"), paquetes::Zentilo("7.3.4"));
    QFile f(paquete);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    qint64 fin = 0;
    const QByteArray firma = LeerFirmaFichero(f, fin);
    if (!ComprobarFirmaFichero(f, clave, fin, firma).isEmpty())
        return false;
    TAplicadorActualizacion a(programa, clave);
    const bool aplicado = a.ApplyUpdatePackage(paquete);
    *escrito = prueba::LeerFichero(programa + QStringLiteral("/Nuevo.txt"));
    return aplicado;
}

} // namespace

TEST(ClaveActualizaciones, ElProgramaLlevaLaClavePublica) {
    const QByteArray clave = LeerClaveActualizaciones(prueba::CarpetaProgramas());
    ASSERT_EQ(clave.size(), LongitudClavePublicaFirma);
    EXPECT_EQ(clave.toHex(),
              prueba::LeerFichero(prueba::RaizFuentes() + QStringLiteral("/tools/update/"
                                                                         "Actualizacion.pub"))
                  .trimmed());
    // A package signed by anyone else is refused for its signature, not for a missing key.
    const QString paquete =
        prueba::CarpetaNueva(QStringLiteral("descargas")) + QStringLiteral("/Z736.Update");
    prueba::EscribirFichero(
        paquete, TPaquete().Anadir("Nuevo.txt", "x").Firmado(GenerarClavesFirma().Privada));
    QFile f(paquete);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    qint64 fin = 0;
    const QByteArray firma = LeerFirmaFichero(f, fin);
    EXPECT_EQ(ComprobarFirmaFichero(f, clave, fin, firma),
              QStringLiteral("La firma de la actualización no es válida. Por seguridad no se "
                             "aplicará."));
}

TEST(ClaveActualizaciones, ElGuionFirmaLoQueElAplicadorAcepta) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("claves"));
    const QString sinFirmar = carpeta + QStringLiteral("/Z736.Update");
    prueba::EscribirFichero(sinFirmar, TPaquete().Anadir("Nuevo.txt", "versión nueva").SinFirma());

    // A key pair of the test's own, made by the program's library.
    const TClavesFirma claves = GenerarClavesFirma();
    const QString privada = carpeta + QStringLiteral("/prueba.key");
    prueba::EscribirFichero(privada, claves.Privada.toHex() + "\n");
    const QString firmado = carpeta + QStringLiteral("/firmado.Update");
    QString errores;
    ASSERT_EQ(Guion({privada, sinFirmar, firmado}, &errores), 0) << errores.toStdString();
    QByteArray escrito;
    EXPECT_TRUE(Aplicar(firmado, claves.Publica, &escrito));
    EXPECT_EQ(escrito, QByteArray("versión nueva"));
    // One changed byte, or another key, and nothing is applied.
    QByteArray alterado = prueba::LeerFichero(firmado);
    alterado[20] = char(alterado[20] ^ 1);
    prueba::EscribirFichero(firmado + QStringLiteral(".2"), alterado);
    EXPECT_FALSE(Aplicar(firmado + QStringLiteral(".2"), claves.Publica, &escrito));
    EXPECT_FALSE(Aplicar(firmado, GenerarClavesFirma().Publica, &escrito));
    // A signed package is not signed twice.
    EXPECT_NE(Guion({privada, firmado}), 0);

    // A pair the script makes: the private file is the user's alone and is never overwritten.
    const QString nueva = carpeta + QStringLiteral("/nueva.key");
    const QString publica = carpeta + QStringLiteral("/Actualizacion.pub");
    ASSERT_EQ(Guion({QStringLiteral("--generar"), nueva, publica}, &errores), 0)
        << errores.toStdString();
    EXPECT_EQ(QFile::permissions(nueva),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const QByteArray antes = prueba::LeerFichero(nueva);
    EXPECT_NE(Guion({QStringLiteral("--generar"), nueva, publica}), 0);
    EXPECT_EQ(prueba::LeerFichero(nueva), antes);
    ASSERT_EQ(Guion({nueva, sinFirmar}, &errores), 0) << errores.toStdString();
    EXPECT_TRUE(Aplicar(sinFirmar, LeerClaveActualizaciones(carpeta), &escrito));
    EXPECT_EQ(escrito, QByteArray("versión nueva"));
}
