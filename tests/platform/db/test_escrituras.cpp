// The write-joining file layer under a process killed in the middle of its commits: after
// every kill the file must be whole and hold one committed state, never a half one, with a
// rollback journal and with a write-ahead log (its index in memory or shared).
#include "entorno.h"
#include "vdbmotor.h"

#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray ClavePrueba = QByteArray::fromHex("A0B1C2D3E4F5061728394A5B6C7D8E9F");
constexpr int kFilas = 3000;

struct TModo {
    const char* Nombre;
    bool Exclusivo;
    bool Wal;
};

void PrintTo(const TModo& modo, std::ostream* os) {
    *os << modo.Nombre;
}

void Conectar(TVDBDatabase& bd, const QString& carpeta, const TModo& modo) {
    bd.Directorio = carpeta;
    bd.NombreBD = QStringLiteral("datos.db");
    bd.Clave = ClavePrueba;
    bd.Exclusivo = modo.Exclusivo;
    bd.Wal = modo.Wal;
}

// In a forked child: transactions that move every row's balance by one, as a back-dated
// booking does, until the parent kills it. One byte on aviso says the file is open. Never
// returns.
[[noreturn]] void Cambiar(const QString& carpeta, const TModo& modo, int aviso) {
    try {
        TVDBDatabase bd;
        Conectar(bd, carpeta, modo);
        bd.Open();
        if (write(aviso, "a", 1) != 1)
            _exit(4);
        close(aviso);
        for (;;) {
            bd.StartTransaction();
            bd.ExecSQL(QStringLiteral("UPDATE T SET Saldo = Saldo + 1"));
            bd.Commit();
        }
    } catch (...) {
    }
    _exit(3);
}

class EscriturasAgrupadas : public ::testing::TestWithParam<TModo> {};

TEST_P(EscriturasAgrupadas, UnProcesoMuertoAMitadDeCommitNoDejaNadaAMedias) {
    const TModo modo = GetParam();
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("escrituras"));
    {
        TVDBDatabase bd;
        Conectar(bd, carpeta, modo);
        bd.Create();
        bd.ExecSQL(
            QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Texto TEXT, Saldo INT)"));
        TTransaccionVdr tr(bd);
        for (int i = 0; i < kFilas; ++i)
            bd.ExecSQL(QStringLiteral("INSERT INTO T (Texto, Saldo) VALUES (?, 0)"),
                       {QStringLiteral("una fila con texto de relleno número %1").arg(i)});
        tr.Commit();
    }
    qint64 ultimo = 0;
    // Kills spread over the commit: some early in a transaction, some in its writes.
    for (int vez = 0; vez < 10; ++vez) {
        int tubo[2];
        ASSERT_EQ(pipe(tubo), 0);
        const pid_t hijo = fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            close(tubo[0]);
            Cambiar(carpeta, modo, tubo[1]);
        }
        close(tubo[1]);
        // The delays count from the open: on a loaded machine opening alone can take longer
        // than all of them, and the kills would never reach a commit.
        char abierto = 0;
        const bool avisado = read(tubo[0], &abierto, 1) == 1;
        close(tubo[0]);
        if (avisado)
            usleep(40000 + vez * 13000);
        kill(hijo, SIGKILL);
        int estado = 0;
        waitpid(hijo, &estado, 0);
        ASSERT_TRUE(avisado) << "the child could not open the file: " << estado;
        ASSERT_TRUE(WIFSIGNALED(estado)) << "the child stopped on its own: " << estado;

        TVDBDatabase bd;
        Conectar(bd, carpeta, modo);
        bd.Open(); // rolls a hot journal back, or recovers the -wal's committed frames
        if (modo.Wal) {
            EXPECT_EQ(bd.ValorSQL(QStringLiteral("PRAGMA journal_mode")).toString(),
                      QStringLiteral("wal"));
        }
        EXPECT_EQ(bd.ValorSQL(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(DISTINCT Saldo) FROM T")).toInt(), 1);
        EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(*) FROM T")).toInt(), kFilas);
        const qint64 saldo =
            bd.ValorSQL(QStringLiteral("SELECT Saldo FROM T LIMIT 1")).toLongLong();
        EXPECT_GE(saldo, ultimo); // a commit that was made is never undone
        ultimo = saldo;
    }
    EXPECT_GT(ultimo, 0) << "no commit finished before the kills";
}

INSTANTIATE_TEST_SUITE_P(Modos, EscriturasAgrupadas,
                         ::testing::Values(TModo{"Diario", true, false},
                                           TModo{"WalExclusivo", true, true},
                                           TModo{"WalCompartido", false, true}),
                         [](const auto& i) { return std::string(i.param.Nombre); });

} // namespace
