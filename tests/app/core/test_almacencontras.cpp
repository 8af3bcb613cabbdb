// The vault store: what reaches Data.db is sealed, a changed byte is refused, the password
// guards the key, and the tree's renames follow their children.
#include "AlmacenContras.h"
#include "UBaseDatos.h"
#include "datos_prueba.h"
#include "entorno.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Hex key the test Data.db is created with; Volcado passes it to the sqlcipher shell, so the dump
// shows the tables as the store wrote them, sealed fields still sealed.
const QByteArray ClaveHex = prueba::ClaveDataDb;

// A fresh Data.db per test; Almacen() builds a store on its connection with LimitesArgonMinimos()
// as the password-hashing limits.
struct Boveda : prueba::DataDbNueva {
    Boveda() { EXPECT_TRUE(Creada); }
    TAlmacenContras Almacen() { return TAlmacenContras(bd.BDUS, LimitesArgonMinimos()); }
    // The whole file as the sqlcipher shell dumps it.
    QByteArray Volcado() {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), DirDatos + FicheroBDUS});
        // The script is written only after the process has started, and closing the write channel
        // ends the shell's input so that .dump runs and the shell exits.
        p.waitForStarted();
        p.write("PRAGMA hexkey = '" + ClaveHex + "';\n.dump\n");
        p.closeWriteChannel();
        p.waitForFinished(20000);
        return p.readAllStandardOutput();
    }
};

// Fills every field the store seals with a distinct marker, so each one can be searched for in the
// dump and compared after reading back.
TFilaContras Entrada(const QString& nombre, const QString& superior) {
    TFilaContras f;
    f.Tipo = QStringLiteral("E");
    f.Nombre = nombre;
    f.Superior = superior;
    f.Usuario = QStringLiteral("usuario.secreto");
    f.Pass = QStringLiteral("Contraseña-9876");
    f.Web = QStringLiteral("https://banco.example/acceso");
    f.XFecha = 46000.0;
    f.Nota = QByteArrayLiteral("{\\rtf1 nota-privada-44}");
    f.FIC = QByteArrayLiteral("bytes-del-fichero-adjunto");
    f.FICNOM = QStringLiteral("claves-banco.txt");
    return f;
}

} // namespace

TEST(AlmacenContras, ElVolcadoNoMuestraNingunSecretoYLaLecturaLosDevuelve) {
    Boveda b;
    TAlmacenContras a = b.Almacen();
    ASSERT_TRUE(a.Abrir());
    const qint64 id = a.Anadir(Entrada(QStringLiteral("Banco"), NombreArchivoContras));
    const QByteArray volcado = b.Volcado();
    ASSERT_TRUE(volcado.contains("Banco")) << volcado.toStdString(); // names stay searchable
    // The password whole: four digits alone turn up by chance in the hexadecimal of ciphertext.
    for (const char* secreto : {"usuario.secreto", "Contraseña-9876", "banco.example",
                                "nota-privada", "bytes-del-fichero", "claves-banco"})
        EXPECT_FALSE(volcado.contains(secreto)) << secreto;
    // Nor in hexadecimal, as blobs are dumped.
    EXPECT_FALSE(volcado.toLower().contains(QByteArray("Contraseña-9876").toHex()));

    // Leer opens the sealed fields again; every value must come back as written, and XCaduca stays
    // false.
    const TFilaContras f = a.Leer(id);
    const TFilaContras esperada = Entrada(QStringLiteral("Banco"), NombreArchivoContras);
    EXPECT_EQ(f.Usuario, esperada.Usuario);
    EXPECT_EQ(f.Pass, esperada.Pass);
    EXPECT_EQ(f.Web, esperada.Web);
    EXPECT_EQ(f.Nota, esperada.Nota);
    EXPECT_EQ(f.FIC, esperada.FIC);
    EXPECT_EQ(f.FICNOM, esperada.FICNOM);
    EXPECT_EQ(f.XFecha, esperada.XFecha);
    EXPECT_FALSE(f.XCaduca);
}

// Any flipped byte of any stored field, or a field copied from another row, is refused.
TEST(AlmacenContras, UnCampoAlteradoSeRechazaNoSeMuestra) {
    Boveda b;
    TAlmacenContras a = b.Almacen();
    ASSERT_TRUE(a.Abrir());
    const qint64 id = a.Anadir(Entrada(QStringLiteral("Banco"), NombreArchivoContras));
    const qint64 otro = a.Anadir(Entrada(QStringLiteral("Correo"), NombreArchivoContras));
    // For each field: flip one bit, then put in the same field from the other row, then restore
    // the original bytes, which must read again.
    for (const char* campo : {"Usuario", "PASS", "Web", "Nota", "FIC", "FICNOM"}) {
        const QString sql =
            QStringLiteral("SELECT CAST(%1 AS BLOB) FROM Contras WHERE ID = ?").arg(campo);
        const QByteArray bueno = b.bd.BDUS.ValorSQL(sql, {id}).toByteArray();
        QByteArray malo = bueno;
        // XOR with 0x04 changes one bit in the middle byte, for example byte 20 of a 40-byte
        // value.
        malo[malo.size() / 2] = char(malo[malo.size() / 2] ^ 0x04);
        const QString poner = QStringLiteral("UPDATE Contras SET %1 = ? WHERE ID = ?").arg(campo);
        b.bd.BDUS.ExecSQL(poner, {malo, id});
        EXPECT_THROW(a.Leer(id), EContrasError) << campo;
        // The other row's value is sealed correctly but still refused here, which shows the seal
        // is bound to its row.
        b.bd.BDUS.ExecSQL(poner, {b.bd.BDUS.ValorSQL(sql, {otro}).toByteArray(), id});
        EXPECT_THROW(a.Leer(id), EContrasError) << campo << " de otra fila";
        b.bd.BDUS.ExecSQL(poner, {bueno, id});
        EXPECT_NO_THROW(a.Leer(id)) << campo;
    }
}

TEST(AlmacenContras, PasswordEquivocadoDejaCerradoYCambiarloConservaTodo) {
    Boveda b;
    {
        TAlmacenContras a = b.Almacen();
        ASSERT_TRUE(a.Abrir());
        a.Anadir(Entrada(QStringLiteral("Banco"), NombreArchivoContras));
        a.PonerPassword(QStringLiteral("primera"));
    }
    const QString pass =
        b.bd.BDUS.ValorSQL(QStringLiteral("SELECT PASSCONTRAS FROM Usuario")).toString();
    EXPECT_TRUE(pass.startsWith(QLatin1String("$argon2id$"))) << pass.toStdString();

    TAlmacenContras a = b.Almacen();
    EXPECT_TRUE(a.TienePassword());
    // Case matters: Primera does not open a vault whose password is primera.
    EXPECT_FALSE(a.Abrir(QStringLiteral("Primera")));
    EXPECT_FALSE(a.Abierto());
    // A store left closed throws when asked to read.
    EXPECT_THROW(a.Leer(a.Nodos().last().ID), EContrasError);
    EXPECT_FALSE(a.Abrir(QString()));

    ASSERT_TRUE(a.Abrir(QStringLiteral("primera")));
    a.PonerPassword(QStringLiteral("segunda"));
    TAlmacenContras c = b.Almacen();
    EXPECT_FALSE(c.Abrir(QStringLiteral("primera")));
    ASSERT_TRUE(c.Abrir(QStringLiteral("segunda")));
    EXPECT_EQ(c.Leer(c.Nodos().last().ID).Pass, QStringLiteral("Contraseña-9876"));

    // An empty password removes it: afterwards the vault opens whatever password is given.
    c.PonerPassword(QString());
    TAlmacenContras d = b.Almacen();
    EXPECT_FALSE(d.TienePassword());
    ASSERT_TRUE(d.Abrir(QStringLiteral("cualquiera")));
    EXPECT_EQ(d.Leer(d.Nodos().last().ID).Usuario, QStringLiteral("usuario.secreto"));
}

// A vault password kept by an older release in clear (or as our older salted hash) still
// opens the vault, and is replaced by its Argon2id hash with the key wrapped under it.
TEST(AlmacenContras, PasswordAntiguoAbreYSeModerniza) {
    Boveda b;
    // Puts a password in clear into PASSCONTRAS, the way the older release stored it.
    b.bd.BDUS.ExecSQL(QStringLiteral("UPDATE Usuario SET PASSCONTRAS = ?"),
                      {QStringLiteral("vieja")});
    TAlmacenContras a = b.Almacen();
    // A prefix of the old password is refused.
    EXPECT_FALSE(a.Abrir(QStringLiteral("viej")));
    ASSERT_TRUE(a.Abrir(QStringLiteral("vieja")));
    a.Anadir(Entrada(QStringLiteral("Banco"), NombreArchivoContras));
    // After the successful opening, the stored value has become an Argon2id hash.
    EXPECT_TRUE(b.bd.BDUS.ValorSQL(QStringLiteral("SELECT PASSCONTRAS FROM Usuario"))
                    .toString()
                    .startsWith(QLatin1String("$argon2id$")));
    TAlmacenContras c = b.Almacen();
    // The upgraded vault still refuses an empty password and opens with the old one, and the entry
    // added after the upgrade reads back.
    EXPECT_FALSE(c.Abrir(QString()));
    ASSERT_TRUE(c.Abrir(QStringLiteral("vieja")));
    EXPECT_EQ(c.Leer(c.Nodos().last().ID).Pass, QStringLiteral("Contraseña-9876"));
}

TEST(AlmacenContras, RenombrarArrastraSoloALosHijosDirectosYRechazaDuplicados) {
    Boveda b;
    TAlmacenContras a = b.Almacen();
    ASSERT_TRUE(a.Abrir());
    TFilaContras carpeta;
    carpeta.Tipo = QStringLiteral("C");
    carpeta.Nombre = QStringLiteral("Bancos");
    carpeta.Superior = NombreArchivoContras;
    const qint64 bancos = a.Anadir(carpeta);
    carpeta.Nombre = QStringLiteral("Online");
    carpeta.Superior = QStringLiteral("Bancos");
    a.Anadir(carpeta);
    a.Anadir(Entrada(QStringLiteral("Caja"), QStringLiteral("Bancos")));
    a.Anadir(Entrada(QStringLiteral("Tarjeta"), QStringLiteral("Online")));

    // A name equal to an existing entry's apart from case is refused, and so is a name made only
    // of blanks.
    EXPECT_THROW(a.Renombrar(bancos, QStringLiteral("caja")), EContrasError);
    EXPECT_THROW(a.Renombrar(bancos, QStringLiteral("  ")), EContrasError);
    a.Renombrar(bancos, QStringLiteral("Finanzas"));
    QHash<QString, QString> superior;
    for (const TNodoContras& n : a.Nodos())
        superior.insert(n.Nombre, n.Superior);
    // Only the direct children follow the new name; Tarjeta, one level deeper, keeps Online as its
    // parent, and no entry refers to Bancos any more.
    EXPECT_EQ(superior.value(QStringLiteral("Online")), QStringLiteral("Finanzas"));
    EXPECT_EQ(superior.value(QStringLiteral("Caja")), QStringLiteral("Finanzas"));
    EXPECT_EQ(superior.value(QStringLiteral("Tarjeta")), QStringLiteral("Online"));
    EXPECT_FALSE(superior.contains(QStringLiteral("Bancos")));
    // The renamed entries' sealed fields still open (they are bound to the row, not the name).
    for (const TNodoContras& n : a.Nodos())
        EXPECT_NO_THROW(a.Leer(n.ID)) << n.Nombre.toStdString();
}
