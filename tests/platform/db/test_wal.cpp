// A database in write-ahead-log mode: commits stay durable in the -wal, the file takes them
// only when the program is idle (or a copy asks for it), and the sqlcipher shell, which
// keeps the library's own code, reads what we wrote at every stage.
#include "entorno.h"
#include "shell_sqlcipher.h"
#include "vdbmotor.h"
#include "vdbwal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QByteArray ClavePrueba = QByteArray::fromHex("1F2E3D4C5B6A79880796A5B4C3D2E1F0");

QByteArray Shell(const QString& ruta, const QByteArray& guion) {
    return prueba::Shell(ruta, ClavePrueba, guion);
}

class Wal : public ::testing::Test {
protected:
    void SetUp() override {
        carpeta = prueba::CarpetaNueva(QStringLiteral("wal"));
        Conectar(bd);
        bd.Wal = true;
        bd.Create();
        bd.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Saldo INT)"));
        Esperar();
    }
    void Conectar(TVDBDatabase& c) const {
        c.Directorio = carpeta;
        c.NombreBD = QStringLiteral("datos.db");
        c.Clave = ClavePrueba;
    }
    void Apuntar(int filas) {
        TTransaccionVdr tr(bd);
        for (int i = 0; i < filas; ++i)
            bd.ExecSQL(QStringLiteral("INSERT INTO T (Saldo) VALUES (?)"), {i});
        tr.Commit();
    }
    // The program idles until the checkpoint a commit scheduled has run.
    void Esperar() {
        QElapsedTimer t;
        t.start();
        while (bd.PuntoControlPendiente() && t.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_FALSE(bd.PuntoControlPendiente());
    }
    // The main file alone, copied elsewhere, as a copy that ignores the -wal would take it.
    QString SoloElFichero() const {
        const QString otra = prueba::CarpetaNueva(QStringLiteral("wal-copia"));
        QFile::copy(Ruta(), otra + QStringLiteral("/datos.db"));
        return otra + QStringLiteral("/datos.db");
    }
    QString Ruta() const { return carpeta + QStringLiteral("/datos.db"); }
    QString carpeta;
    TVDBDatabase bd;
};

TEST_F(Wal, ElCommitQuedaEnElWalYElReposoLoLlevaAlFichero) {
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
    Apuntar(500);
    // The commit returned without writing the file: its pages wait in the -wal.
    EXPECT_TRUE(bd.PuntoControlPendiente());
    EXPECT_TRUE(QFile::exists(Ruta() + QStringLiteral("-wal")));
    EXPECT_EQ(Shell(SoloElFichero(), "SELECT count(*) FROM T;"), QByteArray("0"));
    // The shell beside our open connection reads the -wal through the shared index.
    EXPECT_EQ(Shell(Ruta(), "PRAGMA integrity_check; SELECT count(*) FROM T;"),
              QByteArray("ok\n500"));
    Esperar();
    EXPECT_EQ(Shell(SoloElFichero(), "PRAGMA integrity_check; SELECT count(*) FROM T;"),
              QByteArray("ok\n500"));
}

TEST_F(Wal, UnPuntoDeControlAntesDeCopiarDejaTodoEnElFichero) {
    Apuntar(300);
    ASSERT_TRUE(bd.PuntoControlPendiente());
    bd.PuntoControl();
    EXPECT_FALSE(bd.PuntoControlPendiente());
    EXPECT_EQ(QFileInfo(Ruta() + QStringLiteral("-wal")).size(), 0);
    EXPECT_EQ(Shell(SoloElFichero(), "PRAGMA integrity_check; SELECT count(*) FROM T;"),
              QByteArray("ok\n300"));
}

TEST_F(Wal, OtrasConexionesLeenYElCierreQuitaElWal) {
    Apuntar(200);
    {
        TVDBDatabase lectora;
        Conectar(lectora);
        lectora.SoloLectura = true;
        lectora.Open();
        EXPECT_EQ(lectora.ValorSQL(QStringLiteral("SELECT count(*) FROM T")).toInt(), 200);
        // A second writer of the same file keeps the same checkpoint rules.
        TVDBDatabase otra;
        Conectar(otra);
        otra.Open();
        otra.ExecSQL(QStringLiteral("INSERT INTO T (Saldo) VALUES (7)"));
        EXPECT_TRUE(otra.PuntoControlPendiente());
        EXPECT_EQ(lectora.ValorSQL(QStringLiteral("SELECT count(*) FROM T")).toInt(), 201);
    }
    bd.Close();
    // The last connection to close moves everything into the file.
    EXPECT_FALSE(QFile::exists(Ruta() + QStringLiteral("-wal")));
    EXPECT_EQ(Shell(SoloElFichero(), "PRAGMA journal_mode; SELECT count(*) FROM T;"),
              QByteArray("wal\n201"));
}

TEST_F(Wal, UnaTransaccionAbiertaAplazaElPuntoDeControl) {
    Apuntar(10);
    bd.StartTransaction();
    bd.ExecSQL(QStringLiteral("INSERT INTO T (Saldo) VALUES (1)"));
    Esperar(); // the scheduled checkpoint meets the open transaction and leaves it alone
    bd.Commit();
    EXPECT_TRUE(bd.PuntoControlPendiente());
    Esperar();
    EXPECT_EQ(Shell(SoloElFichero(), "SELECT count(*) FROM T;"), QByteArray("11"));
}

// A commit that takes the -wal past its cap is checkpointed at once, so the log never grows
// without bound whatever the program's idle moments.
TEST_F(Wal, UnLogQuePasaDelTopeSeVuelcaAlMomento) {
    const int filas = static_cast<int>(TPuntosControl::kTopeWal / (1024 * 1024)) + 2;
    {
        TTransaccionVdr tr(bd);
        for (int i = 0; i < filas; ++i)
            bd.ExecSQL(QStringLiteral("INSERT INTO T (Saldo) VALUES (zeroblob(1048576))"));
        tr.Commit();
    }
    EXPECT_FALSE(bd.PuntoControlPendiente());
    EXPECT_EQ(Shell(SoloElFichero(), "SELECT count(*) FROM T;"), QByteArray::number(filas));
}

} // namespace
