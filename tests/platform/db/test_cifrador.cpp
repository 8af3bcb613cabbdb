// Our cipher provider against the sqlcipher shell, which keeps the library's own provider:
// each side opens, checks and changes what the other wrote with the same key and defaults.
#include "entorno.h"
#include "shell_sqlcipher.h"
#include "vdbaes.h"
#include "vdbcifrador.h"
#include "vdbmotor.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {

const QByteArray ClavePrueba = QByteArray::fromHex("0F1E2D3C4B5A69788796A5B4C3D2E1F0");

using prueba::Shell;

class Cifrador : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ActivarCifrador()) << "the library is not the 3.4.1 our provider follows";
        carpeta = prueba::CarpetaNueva(QStringLiteral("cifrador"));
    }
    void TearDown() override { UsarAesDelProcesador(true); }
    void Conectar(TVDBDatabase& bd, const QByteArray& clave = ClavePrueba) {
        bd.Directorio = carpeta;
        bd.NombreBD = QStringLiteral("datos.db");
        bd.Clave = clave;
    }
    QString Ruta() const { return carpeta + QStringLiteral("/datos.db"); }
    QString carpeta;
};

// Enough rows for a few hundred 1 KB pages, an index, a rolled-back change (the journal
// pages go through the provider as well) and a long committed one.
// Both ways of running AES: the processor's instructions and OpenSSL's (where the processor has
// none, both are OpenSSL's).
class CifradorAes : public Cifrador, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Cifrador::SetUp();
        UsarAesDelProcesador(GetParam());
    }
};

TEST_P(CifradorAes, LoQueEscribimosLoAbreElShell) {
    TVDBDatabase bd;
    Conectar(bd);
    bd.Create();
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("PRAGMA cipher_provider")).toString(),
              QString::fromLatin1(NombreCifrador));
    bd.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Texto TEXT, Saldo INT)"));
    bd.ExecSQL(QStringLiteral("CREATE INDEX IDXT ON T (Texto)"));
    bd.StartTransaction();
    for (int i = 0; i < 3000; ++i)
        bd.ExecSQL(QStringLiteral("INSERT INTO T (Texto, Saldo) VALUES (?, ?)"),
                   {QStringLiteral("fila %1 con algo de texto para llenar páginas").arg(i), i});
    bd.Commit();
    bd.StartTransaction();
    bd.ExecSQL(QStringLiteral("UPDATE T SET Saldo = -1"));
    bd.Rollback();
    bd.StartTransaction();
    bd.ExecSQL(QStringLiteral("UPDATE T SET Saldo = Saldo + 7 WHERE ID > 100"));
    bd.Commit();
    bd.Close();

    EXPECT_EQ(Shell(Ruta(), ClavePrueba,
                    "PRAGMA integrity_check;\nSELECT count(*), sum(Saldo) FROM T;\n"
                    "SELECT Texto FROM T WHERE ID = 3000;"),
              QByteArray("ok\n3000|4518800\nfila 2999 con algo de texto para llenar páginas"));
    // The library's provider refuses the wrong key on our file as well.
    EXPECT_NE(Shell(Ruta(), QByteArray(16, '\x01'), "SELECT count(*) FROM T;"), QByteArray("3000"));
}

TEST_P(CifradorAes, LoQueEscribeElShellLoAbrimosYLoDevolvemos) {
    // The shell's defaults are those our connections set: 1 KB pages, 64,000 iterations.
    ASSERT_EQ(Shell(Ruta(), ClavePrueba,
                    "CREATE TABLE T (ID INTEGER PRIMARY KEY, Texto TEXT);\n"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                    "2000) INSERT INTO T (Texto) SELECT 'escrito por el shell ' || i FROM n;\n"
                    "SELECT count(*) FROM T;"),
              QByteArray("2000"));
    {
        TVDBDatabase bd;
        Conectar(bd);
        bd.Open();
        EXPECT_EQ(bd.ValorSQL(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT Texto FROM T WHERE ID = 1234")).toString(),
                  QStringLiteral("escrito por el shell 1234"));
        bd.ExecSQL(QStringLiteral("UPDATE T SET Texto = Texto || ' y cambiado' WHERE ID % 2 = 0"));
    }
    EXPECT_EQ(Shell(Ruta(), ClavePrueba,
                    "PRAGMA integrity_check;\nSELECT count(*) FROM T WHERE Texto LIKE '% y "
                    "cambiado';"),
              QByteArray("ok\n1000"));

    // A wrong key is still refused, with the engine's message, and the file is left whole.
    TVDBDatabase otra;
    Conectar(otra, QByteArray::fromHex("00000000000000000000000000000001"));
    try {
        otra.Open();
        ADD_FAILURE() << "a wrong key opened the file";
    } catch (const EVDBError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("clave")));
    }
    EXPECT_EQ(Shell(Ruta(), ClavePrueba, "SELECT count(*) FROM T;"), QByteArray("2000"));
}

INSTANTIATE_TEST_SUITE_P(Cifrador, CifradorAes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "DelProcesador" : "DeOpenSsl";
                         });

// The processor's AES against OpenSSL's on random keys, IVs and pages: a block, a few (the
// groups of four and what is left over), a 1 KB page's enciphered part, a 4 KB one; and in
// place, as the library may ask.
TEST(Aes256, IgualQueOpenSsl) {
    if (!TAes256::Disponible())
        GTEST_SKIP() << "the processor has no AES instructions";
    QRandomGenerator azar(20261216);
    const auto Aleatorio = [&azar](int n) {
        QByteArray b(n, Qt::Uninitialized);
        for (char& c : b)
            c = static_cast<char>(azar.bounded(256));
        return b;
    };
    const auto OpenSsl = [](const QByteArray& clave, const QByteArray& iv, const QByteArray& in,
                            int modo) {
        QByteArray out(in.size(), Qt::Uninitialized);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, m = 0;
        const auto* k = reinterpret_cast<const unsigned char*>(clave.constData());
        const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
        EXPECT_EQ(EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, k, v, modo), 1);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EXPECT_EQ(EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                                   reinterpret_cast<const unsigned char*>(in.constData()),
                                   in.size()),
                  1);
        EXPECT_EQ(EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m), 1);
        EVP_CIPHER_CTX_free(ctx);
        return out;
    };
    const auto U = [](const QByteArray& b) {
        return reinterpret_cast<const unsigned char*>(b.constData());
    };
    for (const int largo : {16, 48, 64, 80, 976, 4048}) {
        for (int vez = 0; vez < 4; ++vez) {
            SCOPED_TRACE(largo);
            const QByteArray clave = Aleatorio(32), iv = Aleatorio(16), claro = Aleatorio(largo);
            TAes256 aes;
            aes.Preparar(U(clave));
            QByteArray cifrado(largo, Qt::Uninitialized), descifrado(largo, Qt::Uninitialized);
            ASSERT_TRUE(aes.Cifrar(U(iv), U(claro), largo,
                                   reinterpret_cast<unsigned char*>(cifrado.data())));
            EXPECT_EQ(cifrado.toHex(), OpenSsl(clave, iv, claro, 1).toHex());
            ASSERT_TRUE(aes.Descifrar(U(iv), U(cifrado), largo,
                                      reinterpret_cast<unsigned char*>(descifrado.data())));
            EXPECT_EQ(descifrado, claro);
            QByteArray enSuSitio = cifrado;
            auto* p = reinterpret_cast<unsigned char*>(enSuSitio.data());
            ASSERT_TRUE(aes.Descifrar(U(iv), p, largo, p));
            EXPECT_EQ(enSuSitio, claro);
            ASSERT_TRUE(aes.Cifrar(U(iv), p, largo, p));
            EXPECT_EQ(enSuSitio, cifrado);
        }
    }
    // FIPS-197 C.3's key with CBC's IV of zeros: the first block is the standard's vector.
    TAes256 aes;
    const QByteArray clave =
        QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    aes.Preparar(U(clave));
    const QByteArray claro = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QByteArray cifrado(16, Qt::Uninitialized);
    ASSERT_TRUE(aes.Cifrar(U(QByteArray(16, '\0')), U(claro), 16,
                           reinterpret_cast<unsigned char*>(cifrado.data())));
    EXPECT_EQ(cifrado.toHex(), QByteArray("8ea2b7ca516745bfeafc49904b496089"));
    // Not a whole number of blocks: refused, nothing written.
    QByteArray corto(20, 'x');
    EXPECT_FALSE(aes.Cifrar(U(QByteArray(16, '\0')), U(corto), 20,
                            reinterpret_cast<unsigned char*>(corto.data())));
    EXPECT_EQ(corto, QByteArray(20, 'x'));
}

// RFC 6070's vectors: one and several iterations, a key longer than one SHA-1 block of
// output, and bytes zero inside the passphrase and the salt.
TEST(DerivarClaveSha1, VectoresDePbkdf2) {
    struct TCaso {
        QByteArray Pass, Sal;
        int Iteraciones;
        const char* Esperada;
    };
    const TCaso casos[] = {
        {"password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const TCaso& c : casos) {
        const QByteArray esperada = QByteArray::fromHex(c.Esperada);
        QByteArray clave(esperada.size(), '\0');
        ASSERT_TRUE(DerivarClaveSha1(
            reinterpret_cast<const unsigned char*>(c.Pass.constData()), c.Pass.size(),
            reinterpret_cast<const unsigned char*>(c.Sal.constData()), c.Sal.size(), c.Iteraciones,
            reinterpret_cast<unsigned char*>(clave.data()), clave.size()));
        EXPECT_EQ(clave.toHex(), QByteArray(c.Esperada))
            << c.Pass.constData() << " " << c.Iteraciones;
    }
}

// Keys of one block, of a part of one and of several (worked out side by side, in pairs and
// one left over), and a passphrase longer than SHA-1's block, against OpenSSL's own PBKDF2.
TEST(DerivarClaveSha1, ComoOpenSslEnCadaLargo) {
    const QByteArray pass(100, 'p'), sal("sal de la base de datos");
    for (const int largo : {1, 19, 20, 21, 32, 40, 50, 61, 64}) {
        for (const int largoPass : {7, 100}) {
            QByteArray nuestra(largo, '\0'), suya(largo, '\0');
            ASSERT_TRUE(DerivarClaveSha1(
                reinterpret_cast<const unsigned char*>(pass.constData()), largoPass,
                reinterpret_cast<const unsigned char*>(sal.constData()), sal.size(), 1000,
                reinterpret_cast<unsigned char*>(nuestra.data()), largo));
            ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(
                          pass.constData(), largoPass,
                          reinterpret_cast<const unsigned char*>(sal.constData()), sal.size(), 1000,
                          largo, reinterpret_cast<unsigned char*>(suya.data())),
                      1);
            EXPECT_EQ(nuestra.toHex(), suya.toHex()) << largo << " " << largoPass;
        }
    }
}

// Two connections with different keys side by side: each context keeps its own key.
TEST_F(Cifrador, DosClavesALaVezNoSeMezclan) {
    TVDBDatabase a, b;
    Conectar(a);
    a.NombreBD = QStringLiteral("a.db");
    Conectar(b, QByteArray::fromHex("FFEEDDCCBBAA99887766554433221100"));
    b.NombreBD = QStringLiteral("b.db");
    a.Create();
    b.Create();
    for (TVDBDatabase* bd : {&a, &b})
        bd->ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Texto TEXT)"));
    for (int i = 0; i < 500; ++i) {
        a.ExecSQL(QStringLiteral("INSERT INTO T (Texto) VALUES (?)"),
                  {QStringLiteral("a%1").arg(i)});
        b.ExecSQL(QStringLiteral("INSERT INTO T (Texto) VALUES (?)"),
                  {QStringLiteral("b%1").arg(i)});
    }
    a.Close();
    b.Close();
    EXPECT_EQ(Shell(carpeta + QStringLiteral("/a.db"), ClavePrueba,
                    "PRAGMA integrity_check;\nSELECT Texto FROM T WHERE ID = 500;"),
              QByteArray("ok\na499"));
    EXPECT_EQ(Shell(carpeta + QStringLiteral("/b.db"), b.Clave,
                    "PRAGMA integrity_check;\nSELECT Texto FROM T WHERE ID = 500;"),
              QByteArray("ok\nb499"));
}

} // namespace
