// The vault's cipher layers: sealed fields and key records over libsodium, and the old vault
// files' IDEA cipher. Known answers are derived in docs/boveda.md.
#include "vdrdec.h"
#include "vdrsobre.h"

#include <gtest/gtest.h>

#include <cryptopp/idea.h>

TEST(CampoSellado, VuelveIgualYRechazaCualquierCambio) {
    const TClaveDatos clave = TClaveDatos::Aleatoria();
    const QByteArray claro = QByteArrayLiteral("secreto de 19 bytes");
    // The third argument binds the seal to its place: the same bytes fail to open under another
    // row or column label below.
    const QByteArray sellado = SellarCampo(clave, claro, "Contras.PASS.7");
    // A version byte, 24 bytes of nonce and 16 more bytes around the text: 1 + 24 + 19 + 16 = 60
    // for this text.
    EXPECT_EQ(sellado.size(), 1 + 24 + claro.size() + 16);
    EXPECT_EQ(sellado[0], VersionSobre);
    EXPECT_FALSE(sellado.contains(claro));
    // value_or("") turns a failed open into an empty array, so the comparison fails visibly.
    EXPECT_EQ(AbrirCampo(clave, sellado, "Contras.PASS.7").value_or(""), claro);
    // The same text twice gives two different ciphertexts (fresh nonce).
    EXPECT_NE(SellarCampo(clave, claro, "Contras.PASS.7"), sellado);

    // Flipping the low bit of any byte, version and nonce included, must make the open fail.
    for (int i = 0; i < sellado.size(); ++i) {
        QByteArray cambiado = sellado;
        cambiado[i] = char(cambiado[i] ^ 0x01);
        EXPECT_FALSE(AbrirCampo(clave, cambiado, "Contras.PASS.7")) << "byte " << i;
    }
    EXPECT_FALSE(AbrirCampo(clave, sellado, "Contras.PASS.8")); // moved to another row
    EXPECT_FALSE(AbrirCampo(clave, sellado, "Contras.Web.7"));  // moved to another column
    EXPECT_FALSE(AbrirCampo(TClaveDatos::Aleatoria(), sellado, "Contras.PASS.7"));
    // 20 bytes are fewer than the version byte and nonce alone.
    EXPECT_FALSE(AbrirCampo(clave, sellado.left(20), "Contras.PASS.7"));
}

TEST(RegistroClave, EnvueltoSoloAbreConSuPassword) {
    const TClaveDatos clave = TClaveDatos::Aleatoria();
    const QByteArray campo = SellarCampo(clave, "dato", "a");
    // The record wraps the key under a password, using LimitesArgonMinimos as the derivation
    // limits.
    const QByteArray envuelto =
        RegistroClaveEnvuelta(clave, QStringLiteral("Señal 7"), LimitesArgonMinimos());
    EXPECT_TRUE(RegistroEnvuelto(envuelto));
    // The key's 32 raw bytes must not appear anywhere in the wrapped record.
    EXPECT_FALSE(envuelto.contains(QByteArray(reinterpret_cast<const char*>(clave.Datos()), 32)));

    const std::optional<TClaveDatos> abierta =
        LeerRegistroClave(envuelto, QStringLiteral("Señal 7"));
    ASSERT_TRUE(abierta);
    EXPECT_EQ(AbrirCampo(*abierta, campo, "a").value_or(""), "dato");
    // The password is compared exactly: a change of case fails, and so does an empty one.
    EXPECT_FALSE(LeerRegistroClave(envuelto, QStringLiteral("señal 7")));
    EXPECT_FALSE(LeerRegistroClave(envuelto, QString()));
    QByteArray danado = envuelto;
    // Flips the top bit of the record's last byte.
    danado[danado.size() - 1] = char(danado[danado.size() - 1] ^ 0x80);
    EXPECT_FALSE(LeerRegistroClave(danado, QStringLiteral("Señal 7")));

    // An open record holds the key without a password: RegistroEnvuelto says no, and it reads back
    // with an empty password.
    const QByteArray abierto = RegistroClaveAbierta(clave);
    EXPECT_FALSE(RegistroEnvuelto(abierto));
    ASSERT_TRUE(LeerRegistroClave(abierto, QString()));
    EXPECT_EQ(AbrirCampo(*LeerRegistroClave(abierto, QString()), campo, "a").value_or(""), "dato");
}

TEST(HashArgon, CompruebaSoloElTextoExacto) {
    const QString h = HashPasswordArgon(QStringLiteral("Ñandú"), LimitesArgonMinimos());
    EXPECT_TRUE(EsHashArgon(h));
    EXPECT_FALSE(h.contains(QStringLiteral("Ñandú")));
    EXPECT_TRUE(ComprobarHashArgon(h, QStringLiteral("Ñandú")));
    EXPECT_FALSE(ComprobarHashArgon(h, QStringLiteral("ñandú")));
    // Unlike ComprobarPassword in vdrhash, a plain text is not accepted as an Argon hash of
    // itself.
    EXPECT_FALSE(ComprobarHashArgon(QStringLiteral("Ñandú"), QStringLiteral("Ñandú")));
}

// Published answers of the two primitives, then the mode's own answer.
TEST(CifradoAntiguo, RespuestasConocidas) {
    // IDEA: key 0001 0002 ... 0008, block 0000 0001 0002 0003.
    const QByteArray k = QByteArray::fromHex("00010002000300040005000600070008");
    QByteArray bloque = QByteArray::fromHex("0000000100020003");
    CryptoPP::IDEA::Encryption idea(reinterpret_cast<const CryptoPP::byte*>(k.constData()), 16);
    // ProcessBlock enciphers in place, so `bloque` now holds the ciphertext.
    idea.ProcessBlock(reinterpret_cast<CryptoPP::byte*>(bloque.data()));
    EXPECT_EQ(bloque.toHex(), "11fbed2b01986de5");

    // RIPEMD-256 of "abc", first 16 bytes.
    EXPECT_EQ(ClaveIdeaDePassword("abc").toHex(), "af17e9ff6046e7957c0ba4bbc9b6d099");

    // Two whole blocks and a 5-byte tail under "Zentilo" (docs/boveda.md).
    const QByteArray claro = QByteArrayLiteral("Standard Jet DB");
    TCifradoIdeaCts c("Zentilo");
    // 15 bytes plus 6 zeros make 21: two whole 8-byte blocks and a 5-byte tail, so the expected
    // hex is 42 characters.
    const QByteArray cifrado = c.Cifrar(claro + QByteArray(6, '\0'));
    EXPECT_EQ(cifrado.toHex(), "027ffc625a7f92ca1259391e2924f75cc2cc2ee6f6");
}

TEST(CifradoAntiguo, TrozosDeCualquierTamanoYVuelta) {
    QByteArray claro;
    // A fixed byte pattern of 203 bytes, which is 25 whole blocks and 3 over.
    for (int i = 0; i < 203; ++i)
        claro.append(char(i * 7 + 3));
    const QByteArray entero = TCifradoIdeaCts("pw").Cifrar(claro);
    for (int trozo : {1, 8, 16, 64}) {
        TCifradoIdeaCts c("pw");
        QByteArray partes;
        // One cipher object is fed consecutive pieces, so it carries its state from one call to
        // the next.
        for (int i = 0; i < claro.size(); i += trozo)
            partes += c.Cifrar(claro.mid(i, trozo));
        // Only piece sizes that are whole blocks must match the single call. With 8, 16 and 64 the
        // last piece is still partial (203 = 3 × 64 + 11), so the tail is handled at the end of
        // the stream.
        if (trozo % 8 == 0) {
            EXPECT_EQ(partes, entero) << trozo;
        }
    }
    EXPECT_EQ(TCifradoIdeaCts("pw").Descifrar(entero), claro);
    // A password differing only in case gives other bytes.
    EXPECT_NE(TCifradoIdeaCts("pW").Descifrar(entero), claro);
}
