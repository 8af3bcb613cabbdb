/*
 * Checks Ed25519 signing and verification. A published vector fixes FirmarDatos and VerificarFirma
 * to the standard's bytes for an empty message. Then a fresh key pair shows that a signature
 * verifies only with its own public key, over exactly the signed bytes and length, and only while
 * the signature itself is unchanged. Malformed keys and signatures give false or an empty
 * signature.
 */
#include "vdrfirma.h"

#include <gtest/gtest.h>

TEST(FirmaEd25519, VectorPublicado) {
    // First test vector of the Ed25519 definition (empty message).
    const QByteArray privada =
        QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    const QByteArray publica =
        QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const QByteArray firma = QByteArray::fromHex(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39"
        "701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    // A pointer with length 0 signs the empty message; hex comparison makes a mismatch readable.
    EXPECT_EQ(FirmarDatos(privada, "", 0).toHex(), firma.toHex());
    EXPECT_TRUE(VerificarFirma(publica, "", 0, firma));
}

TEST(FirmaEd25519, SoloLaClaveYLosDatosFirmados) {
    const TClavesFirma claves = GenerarClavesFirma();
    ASSERT_EQ(claves.Publica.size(), LongitudClavePublicaFirma);
    const QByteArray datos("UPDATE1 contenido del paquete");
    const QByteArray firma = FirmarDatos(claves.Privada, datos.constData(), datos.size());
    ASSERT_EQ(firma.size(), LongitudFirma);
    EXPECT_TRUE(VerificarFirma(claves.Publica, datos.constData(), datos.size(), firma));

    QByteArray cambiados = datos;
    // Index 9 is the 'o' of "contenido", so a single byte differs.
    cambiados[9] = 'C';
    EXPECT_FALSE(VerificarFirma(claves.Publica, cambiados.constData(), cambiados.size(), firma));
    // The same bytes minus the last one must not verify.
    EXPECT_FALSE(VerificarFirma(claves.Publica, datos.constData(), datos.size() - 1, firma));
    QByteArray firmaMala = firma;
    firmaMala[5] = char(firmaMala[5] ^ 1);
    EXPECT_FALSE(VerificarFirma(claves.Publica, datos.constData(), datos.size(), firmaMala));
    EXPECT_FALSE(
        VerificarFirma(GenerarClavesFirma().Publica, datos.constData(), datos.size(), firma));
    // Malformed keys and signatures are refused, not thrown.
    EXPECT_FALSE(VerificarFirma(QByteArray(), datos.constData(), datos.size(), firma));
    EXPECT_FALSE(VerificarFirma(claves.Publica, datos.constData(), datos.size(), QByteArray()));
    // A five-byte private key produces no signature, only an empty array.
    EXPECT_TRUE(FirmarDatos(QByteArray("corta"), datos.constData(), datos.size()).isEmpty());
}
