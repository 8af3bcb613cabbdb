// The main window's timers without a window: which appointments a reminder tick announces,
// the time protocol and the clock difference, the update offer's list and arguments.
#include "AvisosCitas.h"
#include "Constantes.h"
#include "ManejadorErrores.h"
#include "OfertaActualizacion.h"
#include "SincroReloj.h"
#include "UBaseDatos.h"
#include "entorno.h"
#include "prompter.h"
#include "servidor_hora.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// A fixed day keeps every time in these tests independent of today's date; A(h, m, s) adds a time
// of day to it.
const TDateTime kDia = EncodeDate(2026, 12, 14);

TDateTime A(int h, int m, int s = 0) {
    return kDia + EncodeTime(h, m, s);
}

// Each test gets a new folder with a fresh Data.db and its schema. The one TVigiaAvisos carries
// its state from tick to tick within a test.
class AvisosCitas : public ::testing::Test {
protected:
    void SetUp() override {
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("avisos"));
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = "k";
        bd.Create();
        // ASSERT in SetUp stops the test when the schema cannot be created, so no test runs
        // against a half-built database.
        ASSERT_TRUE(CrearEsquemaDataDB(bd, nullptr));
    }
    void TearDown() override { bd.Close(); }
    qint64 Cita(TDateTime comienzo, const QString& notas, bool avisado = false) {
        bd.ExecSQL(QStringLiteral("INSERT INTO Citas (COMIENZO, NOTAS, AVISADO) VALUES (?, ?, ?)"),
                   {comienzo, notas, avisado});
        // Reads the new row's id back as the largest ID in Citas.
        return bd.ValorSQL(QStringLiteral("SELECT max(ID) FROM Citas")).toLongLong();
    }
    // One tick as the main window runs it: announced appointments are marked.
    QStringList Tick(TDateTime ahora, int minutos = 5) {
        QStringList avisadas;
        // Avanzar turns the current time and the lead in minutes into what CitasPorAvisar
        // searches. Each appointment found is marked AVISADO in the database, as the main window
        // does, so later ticks and queries see it as announced.
        for (const TCitaPorAvisar& c : CitasPorAvisar(bd, vigia.Avanzar(ahora, minutos))) {
            MarcarAvisada(bd, c.Id);
            avisadas << c.Notas;
        }
        return avisadas;
    }
    TVDBDatabase bd;
    TVigiaAvisos vigia;
};

} // namespace

// MinutoAviso adds the lead and drops the seconds. For example, 10:25:59 plus 5 gives 10:30:00,
// and 23:58:30 plus 5 rolls over to 00:03 of the next day.
TEST(MinutoAviso, SumaLosMinutosYQuitaLosSegundos) {
    EXPECT_DOUBLE_EQ(MinutoAviso(A(10, 25, 59), 5), A(10, 30));
    EXPECT_DOUBLE_EQ(MinutoAviso(A(23, 58, 30), 5), kDia + 1 + EncodeTime(0, 3, 0));
    EXPECT_DOUBLE_EQ(MinutoAviso(A(10, 25), 0), A(10, 25));
}

// With a 5-minute lead, a 10:30 appointment belongs to the 10:25 minute. A tick at 10:24:40 is too
// early, the first tick in 10:25 announces it, and a second tick in 10:25 or one at 10:26
// announces nothing.
TEST_F(AvisosCitas, UnaCitaSeAvisaEnElMinutoDeAvisoYUnaSolaVez) {
    Cita(A(10, 30), QStringLiteral("dentista"));
    EXPECT_TRUE(Tick(A(10, 24, 40)).isEmpty());
    EXPECT_EQ(Tick(A(10, 25, 20)), QStringList{QStringLiteral("dentista")});
    EXPECT_TRUE(Tick(A(10, 25, 59)).isEmpty());
    EXPECT_TRUE(Tick(A(10, 26, 40)).isEmpty());
}

// All three unannounced 10:30 appointments come in one tick. The pre-marked one and the 10:31 one
// do not, so the count of 4 is those three plus the row inserted already marked.
TEST_F(AvisosCitas, TodasLasCitasDelMismoMinutoSeAvisan) {
    for (const char* n : {"uno", "dos", "tres"})
        Cita(A(10, 30), QLatin1String(n));
    Cita(A(10, 30), QStringLiteral("ya avisada"), true);
    Cita(A(10, 31), QStringLiteral("siguiente"));
    const QStringList avisadas = Tick(A(10, 25, 10));
    EXPECT_EQ(avisadas.size(), 3);
    for (const char* n : {"uno", "dos", "tres"})
        EXPECT_TRUE(avisadas.contains(QLatin1String(n))) << n;
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Citas WHERE AVISADO = 1")).toInt(),
              4);
}

// The second tick at 10:28:30 covers the minutes since 10:25. The 10:32 and 10:33 appointments
// (minutes 10:27 and 10:28) are both announced, in start order.
TEST_F(AvisosCitas, LosMinutosPasadosConUnAvisoAbiertoNoSePierden) {
    Cita(A(10, 30), QStringLiteral("primera"));
    Cita(A(10, 32), QStringLiteral("durante el aviso"));
    Cita(A(10, 33), QStringLiteral("tambien"));
    EXPECT_EQ(Tick(A(10, 25, 5)), QStringList{QStringLiteral("primera")});
    // The reminder window stayed open three minutes.
    EXPECT_EQ(Tick(A(10, 28, 30)),
              (QStringList{QStringLiteral("durante el aviso"), QStringLiteral("tambien")}));
}

// The appointment's minute, 10:25, had already passed when it was entered, and no later tick
// reaches back to it.
TEST_F(AvisosCitas, UnaCitaEntradaDespuesDeSuMinutoDeAvisoNoSeAvisa) {
    EXPECT_TRUE(Tick(A(10, 26, 10)).isEmpty());
    Cita(A(10, 30), QStringLiteral("tarde"));
    for (int m = 27; m <= 40; ++m)
        EXPECT_TRUE(Tick(A(10, m, 10)).isEmpty()) << m;
}

// The first tick at 10:25 examines only the 10:25 minute, so the 9:00 and 10:20 appointments are
// not announced. Moving the clock back to 10:15 makes the 10:20 appointment's minute current.
TEST_F(AvisosCitas, ElPrimerTickYUnRelojAtrasadoSoloMiranSuMinuto) {
    Cita(A(9, 0), QStringLiteral("antigua"));
    Cita(A(10, 20), QStringLiteral("atras"));
    EXPECT_TRUE(Tick(A(10, 25, 10)).isEmpty());
    // The clock was put back ten minutes: only the new minute is examined.
    EXPECT_EQ(Tick(A(10, 15, 30)), QStringList{QStringLiteral("atras")});
}

// RFC 868 sends seconds since 1900 as an unsigned 32-bit value. After 4294967295 the count wraps
// to 0 in February 2036, and both conversions must read that wrap as the next second, not as 1900.
TEST(RFC868, CuentaDesde1900YPasaLaVueltaDe2036) {
    struct Caso {
        uint32_t valor;
        QDateTime hora;
    };
    const Qt::TimeSpec utc = Qt::UTC;
    const Caso casos[] = {
        {2208988800u, QDateTime(QDate(1970, 1, 1), QTime(0, 0), utc)},
        {3974659200u, QDateTime(QDate(2025, 12, 14), QTime(0, 0), utc)},
        {4294967295u, QDateTime(QDate(2036, 2, 7), QTime(6, 28, 15), utc)},
        {0u, QDateTime(QDate(2036, 2, 7), QTime(6, 28, 16), utc)},
        {86400u, QDateTime(QDate(2036, 2, 8), QTime(6, 28, 16), utc)},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(HoraDeRFC868(c.valor), c.hora) << c.valor;
        EXPECT_EQ(RFC868DeHora(c.hora), c.valor) << c.valor;
    }
}

// Whole hours are removed and the sign is kept. For example, 11:00:03 against 10:00:00 gives 3,
// 10:59:59 against 11:00:01 gives -2, and 2 h 10 min apart gives 600.
TEST(RFC868, DiferenciaSinHorasYSinSaltoEnElCambioDeHora) {
    struct Caso {
        QTime pc, servidor;
        int segundos;
    };
    const Caso casos[] = {
        {QTime(11, 0, 3), QTime(10, 0, 0), 3},     // an hour and 3 s behind
        {QTime(10, 0, 0), QTime(10, 0, 0), 0},     //
        {QTime(10, 59, 59), QTime(11, 0, 1), -2},  // across the hour
        {QTime(11, 0, 1), QTime(10, 59, 59), 2},   //
        {QTime(12, 20, 0), QTime(10, 10, 0), 600}, // zones apart, ten minutes
    };
    for (const Caso& c : casos) {
        const QDateTime pc(QDate(2026, 12, 14), c.pc);
        const QDateTime servidor(QDate(2026, 12, 14), c.servidor);
        EXPECT_EQ(DiferenciaSegundos(pc, servidor), c.segundos) << c.pc.toString().toStdString();
    }
    EXPECT_EQ(TextoDiferenciaSegundos(3), QStringLiteral("3 Segundos"));
    EXPECT_EQ(TextoDiferenciaSegundos(-2), QStringLiteral("-2 Segundos"));
}

TEST(RFC868, LeeLaHoraDeUnServidorLocal) {
    // The local server answers 3603 s behind the real time. The read time must sit 3603 s before
    // now, within 2 s.
    prueba::TServidorHora servidor(-3603);
    const QDateTime hora = LeerHoraServidor(QStringLiteral("127.0.0.1"), servidor.Puerto());
    EXPECT_NEAR(static_cast<double>(hora.secsTo(QDateTime::currentDateTimeUtc())), 3603, 2);
}

// A server that accepts but stays silent and a closed port both end in runtime_error, each in
// under 3 s.
TEST(RFC868, ServidorCalladoOCerradoFallaDentroDelPlazo) {
    prueba::TServidorHora callado(0, true);
    const quint16 puertos[] = {callado.Puerto(), prueba::PuertoCerrado()};
    for (const quint16 puerto : puertos) {
        QElapsedTimer t;
        t.start();
        EXPECT_THROW(LeerHoraServidor(QStringLiteral("127.0.0.1"), puerto), std::runtime_error);
        EXPECT_LT(t.elapsed(), 3000);
    }
}

// The recording adjuster takes the place of the system clock change. It must receive exactly the
// server time once, and the 3603 s gap reports as 3 s once the hour is dropped.
TEST(RFC868, SincronizarAjustaElRelojConLaHoraDelServidor) {
    prueba::TServidorHora servidor(-3603);
    QList<QDateTime> ajustes;
    AjustadorReloj() = [&](const QDateTime& h, bool) { ajustes << h; };
    const TResultadoSincro r =
        SincronizarReloj(QStringLiteral("127.0.0.1"), servidor.Puerto(), false);
    ASSERT_EQ(ajustes.size(), 1);
    EXPECT_EQ(ajustes[0], r.HoraServidor);
    EXPECT_EQ(DiferenciaSegundos(r.HoraPC, r.HoraServidor), 3);
    // A system that refuses: the failure says so, apart from a server that did not answer.
    AjustadorReloj() = [](const QDateTime&, bool) { throw std::runtime_error("no permitido"); };
    EXPECT_THROW(SincronizarReloj(QStringLiteral("127.0.0.1"), servidor.Puerto(), false),
                 EAjusteReloj);
    // Puts back the real system adjuster for the tests that follow.
    AjustadorReloj() = AjustarRelojSistema;
}

// Only a first field of EXE, BIN or UPD, in capitals, offers an update. Empty, lowercase or other
// lists do not.
TEST(OfertaActualizacion, ListaYArgumentos) {
    struct Caso {
        const char* lista;
        bool ofrece;
    };
    const Caso casos[] = {{"EXE;http://x/d.txt;http://x/f.exe;f.exe;EXE;SI;T;10", true},
                          {"BIN;a", true},
                          {"UPD", true},
                          {"NADA;a;b", false},
                          {"", false},
                          {"exe;a", false}};
    for (const Caso& c : casos)
        EXPECT_EQ(ListaOfreceActualizacion(QLatin1String(c.lista)), c.ofrece) << c.lista;
    EXPECT_EQ(ArgumentosActualizacion(QStringLiteral("https://s.example"), QStringLiteral("/p/")),
              (QStringList{QStringLiteral("0"), QStringLiteral("Zentilo"),
                           QStringLiteral("https://s.example/soporte/Upd7x/Z735.Updlis"),
                           QStringLiteral("/p/")}));
    EXPECT_TRUE(MsgActualizacionAusente(QStringLiteral("https://s.example"))
                    .startsWith(QStringLiteral("No se encuentra la utilidad Actualizacion.exe")));
}

// EntregarEvento catches the handler's exception and returns false. It logs the message together
// with the sender's name, and shows it through the prompter except for access violations and
// invalid dates.
TEST(ManejadorErrores, RegistraYMuestraSalvoLosFallosConocidos) {
    struct Caso {
        const char* mensaje;
        bool mostrado;
    };
    const Caso casos[] = {{"No se puede abrir el fichero.", true},
                          {"Access violation at address 0040", false},
                          {"'31/02/2026' is not a valid date", false}};
    auto log = std::make_unique<TErrorLog>();
    // The test log is swapped in so the lines can be read; the swap at the end restores the
    // program's log.
    std::swap(log, LogErrores);
    for (const Caso& c : casos) {
        TPrompterDePrueba prompter;
        QObject remitente;
        remitente.setObjectName(QStringLiteral("BotonCitas"));
        // Counting the lines first lets each case inspect only what it wrote itself.
        const int antes = static_cast<int>(LogErrores->Lineas().size());
        EXPECT_FALSE(
            EntregarEvento(&remitente, [&]() -> bool { throw std::runtime_error(c.mensaje); }));
        const QString escrito = LogErrores->Lineas().mid(antes).join(QLatin1Char('\n'));
        EXPECT_TRUE(escrito.contains(QLatin1String(c.mensaje))) << c.mensaje;
        EXPECT_TRUE(escrito.contains(QStringLiteral("BotonCitas"))) << c.mensaje;
        EXPECT_EQ(prompter->Mostrados,
                  c.mostrado ? QStringList{QLatin1String(c.mensaje)} : QStringList())
            << c.mensaje;
    }
    // Without an exception, the handler's true passes through even with no sender.
    EXPECT_TRUE(EntregarEvento(nullptr, [] { return true; }));
    std::swap(log, LogErrores);
}
