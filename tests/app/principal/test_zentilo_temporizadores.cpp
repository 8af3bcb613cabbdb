// The main window's timers on the real window: reminders through the alarm opener, the
// weather tick against a local web server, the clock synchronisation against a local time
// server (the system clock is never touched), the change of day and the update offer.
#include "AvisosCitas.h"
#include "EditorRico.h"
#include "LectorRtf.h"
#include "SincroReloj.h"
#include "UBaseDatos.h"
#include "UPaginaReloj.h"
#include "UZentilo.h"
#include "entorno.h"
#include "esperar.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "servidor_guion.h"
#include "servidor_hora.h"
#include "servidor_http.h"
#include "vdralarma.h"
#include "vdrbsf.h"
#include "vdrini.h"
#include "vdrlog.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QByteArray kInformeMetar = "2026/12/14 10:30\nLEMD 141030Z 24012KT 9999 FEW030 31/17 Q1012\n";

struct Temporizadores : ::testing::Test {
    Programa programa{true};
    TFZentilo v{QStringList()};
    TBasesDatos& bd = *v.BasesDatos();
    QList<QDateTime> ajustes;

    void SetUp() override {
        v.ComprobarConexion = [] { return true; };
        AjustadorReloj() = [this](const QDateTime& h, bool) { ajustes << h; };
    }
    void TearDown() override { AjustadorReloj() = AjustarRelojSistema; }

    template <typename T> T* C(const char* nombre) {
        prueba::ConstruirPaginas(&v);
        T* c = v.findChild<T*>(QLatin1String(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    QString Texto(const char* etiqueta) { return C<QLabel>(etiqueta)->text(); }
    // The window goes on while the network works: its results come as events.
    static bool EsperarHasta(const std::function<bool()>& cond, int ms = 10000) {
        return prueba::EsperarHasta(cond, ms);
    }
    TPaginaReloj* Pagina() { return v.findChild<TPaginaReloj*>(); }
    void Pulsar(const char* boton) {
        C<QPushButton>(boton)->click();
        ASSERT_TRUE(EsperarHasta([&] { return !Pagina()->Sincronizando(); })) << boton;
    }
    void LeerTiempo(int ms = 10000) {
        v.TimerClimaTimer();
        ASSERT_TRUE(EsperarHasta([&] { return v.TimerClima.Enabled(); }, ms));
    }
    void Sincronizar() {
        v.TimerRelojTimer();
        ASSERT_TRUE(EsperarHasta([&] {
            return v.TimerReloj.Enabled() ||
                   ConfigUsuario.TXReloj.SincroFecha == TextoSincroFecha(QDate::currentDate());
        }));
    }
    QString Log() { return LogErrores ? LogErrores->Lineas().join(QLatin1Char('\n')) : QString(); }
    void PrepararReloj(quint16 puerto) {
        TXReloj& r = ConfigUsuario.TXReloj;
        r.Puerto = puerto;
        r.Servidor = QStringLiteral("127.0.0.1");
        r.SincroFecha.clear();
        C<QCheckBox>("SincroAutomatica")->setChecked(true);
    }
};

} // namespace

TEST_F(Temporizadores, TresCitasDelMismoMinutoSeAvisanTodasUnaVez) {
    QStringList alarmas;
    v.Abridores.AlarmaCita = [&](QWidget* padre, const QString& notas) {
        EXPECT_EQ(padre, &v);
        alarmas << notas;
    };
    const TDateTime ahora = Now();
    const TDateTime cita = MinutoAviso(ahora, ConfigUsuario.TXCitas.Minutos);
    for (const char* n : {"uno", "dos", "tres"})
        bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (COMIENZO, NOTAS) VALUES (?, ?)"),
                        {cita, QLatin1String(n)});
    v.AvisarCitas(ahora);
    EXPECT_EQ(alarmas, (QStringList{"uno", "dos", "tres"}));
    v.AvisarCitas(ahora + 20.0 / 86400);
    EXPECT_EQ(alarmas.size(), 3);
}

// Madrid changes its clock twice a year. A reminder five minutes ahead is given five real
// minutes before the wall clock first reads the appointment's time: not an hour early when the
// clock goes back (03:00 is the one after the repeated hour), nor late when it goes forward.
TEST_F(Temporizadores, LosAvisosSiguenLosCambiosDeHoraDeMadrid) {
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Madrid"));
    ConfigUsuario.TXCitas.Minutos = 5;
    QList<QDateTime> alarmas;
    QDateTime tick;
    v.Abridores.AlarmaCita = [&](QWidget*, const QString&) { alarmas << tick; };
    const struct {
        const char* cambio;
        TDateTime cita;     // as the user writes it
        QDateTime comienzo; // the instant the wall clock first reads it
        QDateTime desde;    // the program runs from here, a tick every 40 seconds
    } casos[] = {
        // 31/10/2027: at 03:00 summer time the clock goes back to 02:00.
        {"otoño", EncodeDate(2027, 10, 31) + EncodeTime(3, 0, 0),
         QDateTime(QDate(2027, 10, 31), QTime(2, 0), Qt::UTC),
         QDateTime(QDate(2027, 10, 31), QTime(0, 54), Qt::UTC)},
        // The repeated hour: 02:30 is the second one.
        {"otoño, hora repetida", EncodeDate(2027, 10, 31) + EncodeTime(2, 30, 0),
         QDateTime(QDate(2027, 10, 31), QTime(1, 30), Qt::UTC),
         QDateTime(QDate(2027, 10, 31), QTime(0, 0), Qt::UTC)},
        // 28/03/2027: at 02:00 winter time the clock goes forward to 03:00.
        {"primavera", EncodeDate(2027, 3, 28) + EncodeTime(3, 0, 0),
         QDateTime(QDate(2027, 3, 28), QTime(1, 0), Qt::UTC),
         QDateTime(QDate(2027, 3, 28), QTime(0, 50), Qt::UTC)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cambio);
        alarmas.clear();
        bd.BDUS.ExecSQL(QStringLiteral("DELETE FROM Citas"));
        bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (COMIENZO, NOTAS) VALUES (?, ?)"),
                        {c.cita, QStringLiteral("Cita")});
        for (tick = c.desde; tick < c.comienzo.addSecs(3600); tick = tick.addSecs(40))
            v.AvisarCitas(tick);
        ASSERT_EQ(alarmas.size(), 1);
        const qint64 antes = alarmas[0].secsTo(c.comienzo);
        EXPECT_GT(antes, 5 * 60 - 40) << alarmas[0].toString(Qt::ISODate).toStdString();
        EXPECT_LE(antes, 5 * 60) << alarmas[0].toString(Qt::ISODate).toStdString();
        EXPECT_EQ(bd.BDUS.ValorSQL(QStringLiteral("SELECT AVISADO FROM Citas")).toInt(), 1);
    }
}

TEST(TemporizadoresInicio, LosAvisosSiguenElAjusteYTodoSeParaAlTerminar) {
    Programa programa{true};
    ConfigUsuario.TXCitas.Avisar = true;
    TFZentilo v{QStringList()};
    EXPECT_TRUE(v.AvisoCitas.Enabled());
    EXPECT_EQ(v.AvisoCitas.Interval(), 40000);
    EXPECT_TRUE(v.TimerClima.Enabled());
    EXPECT_TRUE(v.TimerReloj.Enabled());
    v.AvisoCitasTimer();
    EXPECT_TRUE(v.AvisoCitas.Enabled());
    v.Terminar(false);
    EXPECT_FALSE(v.AvisoCitas.Enabled());
    EXPECT_FALSE(v.TimerClima.Enabled());
    EXPECT_FALSE(v.TimerReloj.Enabled());
}

TEST_F(Temporizadores, LaLecturaDelTiempoLlenaLaPaginaClima) {
    prueba::TServidorHTTP web([](const prueba::TPeticionRecibida& p) {
        prueba::TRespuesta r;
        if (p.Ruta() == "/LEMD.TXT")
            r.Cuerpo = kInformeMetar;
        else
            r.Estado = "404 Not Found";
        return r;
    });
    v.PlantillaMetar = web.URL(QStringLiteral("/[CODIGO].TXT"));
    TXClima& clima = ConfigUsuario.TXClima;
    clima.Activo = true;
    clima.METAR = QStringLiteral(" XXXX ");
    EXPECT_EQ(v.TimerClima.Interval(), 10000);

    // No report yet: the tick comes back in 10 s.
    LeerTiempo();
    EXPECT_EQ(v.TimerClima.Interval(), 10000);
    EXPECT_TRUE(Log().contains(QStringLiteral("Actualizando datos climatológicos en TimerClima.")));

    clima.METAR = QStringLiteral(" LEMD ");
    clima.Pais = QStringLiteral("España");
    LeerTiempo();
    EXPECT_EQ(v.TimerClima.Interval(), 900000);
    EXPECT_EQ(clima.Grados, 31);
    EXPECT_EQ(Texto("Pais"), QStringLiteral("España"));
    EXPECT_EQ(Texto("Temperatura"), clima.Temperatura);
    EXPECT_FALSE(Texto("Temperatura").isEmpty());
    EXPECT_EQ(Texto("Humedad"), clima.Humedad);
    EXPECT_EQ(Texto("DirViento"), QStringLiteral("↗")); // the wind from 240 degrees
    // Red, in a shade readable on the page (drawn: Skins.ElTiempoNoTapaElNumeroDelDia).
    EXPECT_EQ(C<QLabel>("Temperatura")->palette().color(QPalette::WindowText).hslHue(), 0);
    TvdrIniFile ini(DirUsuario + FicheroIni);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Clima"), QStringLiteral("Grados"), 0), 31);

    // Offline or inactive: nothing is read.
    const int peticiones = static_cast<int>(web.Peticiones().size());
    v.ComprobarConexion = [] { return false; };
    v.TimerClimaTimer();
    QApplication::processEvents();
    EXPECT_EQ(web.Peticiones().size(), peticiones);
}

TEST_F(Temporizadores, RelojSincronizadoUnaVezAlDia) {
    prueba::TServidorHora servidor(-3603);
    PrepararReloj(servidor.Puerto());
    Sincronizar();
    ASSERT_EQ(ajustes.size(), 1);
    EXPECT_FALSE(v.TimerReloj.Enabled());
    EXPECT_EQ(ConfigUsuario.TXReloj.SincroFecha, TextoSincroFecha(QDate::currentDate()));
    EXPECT_EQ(Texto("EtiSincro"),
              TextoUltimaSincronizacion(TextoSincroFecha(QDate::currentDate())));
    v.TimerRelojTimer();
    EXPECT_EQ(servidor.Atendidas(), 1);
}

TEST_F(Temporizadores, RelojQueFallaLoReintentaYLoRegistra) {
    PrepararReloj(prueba::PuertoCerrado());
    Sincronizar();
    EXPECT_TRUE(v.TimerReloj.Enabled());
    EXPECT_TRUE(ajustes.isEmpty());
    EXPECT_TRUE(ConfigUsuario.TXReloj.SincroFecha.isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("Error sincronizando con: 127.0.0.1")));
}

TEST_F(Temporizadores, PaginaRelojMuestraLaDiferenciaSinLasHoras) {
    prueba::TServidorHora servidor(-3603);
    PrepararReloj(servidor.Puerto());
    C<QLabel>("ServidorHorario")->setText(QStringLiteral("127.0.0.1"));
    Pulsar("bsSkinButton1");
    // The protocol counts whole seconds: where in its second the exchange falls moves the
    // reading by one.
    const QRegularExpressionMatch diferencia =
        QRegularExpression(QStringLiteral("^(\\d) Segundos$")).match(Texto("Diferencia"));
    ASSERT_TRUE(diferencia.hasMatch()) << Texto("Diferencia").toStdString();
    EXPECT_NEAR(diferencia.captured(1).toInt(), 3, 1);
    EXPECT_FALSE(Texto("HoraServidor").isEmpty());
    EXPECT_EQ(ajustes.size(), 1);
    EXPECT_EQ(ConfigUsuario.TXReloj.SincroFecha, TextoSincroFecha(QDate::currentDate()));
    EXPECT_TRUE(programa.prompter->Mostrados.isEmpty());

    // A refused setting of the clock says so; a server that does not answer says the Part's text.
    AjustadorReloj() = [](const QDateTime&, bool) { throw std::runtime_error("denegado"); };
    Pulsar("bsSkinButton1");
    ASSERT_EQ(programa.prompter->Mostrados.size(), 1);
    EXPECT_TRUE(programa.prompter->Mostrados[0].contains(QStringLiteral("denegado")));
    ConfigUsuario.TXReloj.Puerto = prueba::PuertoCerrado();
    Pulsar("bsSkinButton1");
    EXPECT_EQ(programa.prompter->Mostrados.value(1), MsgErrorHora);
    v.ComprobarConexion = [] { return false; };
    C<QPushButton>("bsSkinButton1")->click();
    EXPECT_EQ(programa.prompter->Mostrados.value(2), MsgSinConexion);
}

TEST_F(Temporizadores, EscanearPruebaLosServidoresHastaElPrimeroQueResponde) {
    prueba::TServidorHora servidor(0);
    PrepararReloj(servidor.Puerto());
    v.findChild<TPaginaReloj*>()->CargarServidores(
        {{QStringLiteral("Pruebas"), QStringLiteral("127.0.0.2"), {}},
         {QStringLiteral("Pruebas"), QStringLiteral("127.0.0.1"), {}},
         {QStringLiteral("Pruebas"), QStringLiteral("127.0.0.3"), {}}});
    Pulsar("BotonEscanear");
    EXPECT_EQ(Texto("Servidor"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ajustes.size(), 1);
    EXPECT_TRUE(
        Log().contains(QStringLiteral("ERROR Sincronizando relój con el servidor: 127.0.0.2")));
    EXPECT_FALSE(Log().contains(QStringLiteral("127.0.0.3")));
    EXPECT_EQ(Texto("Diferencia"), QStringLiteral("0 Segundos"));
}

// While a server stalls, the window serves its events at once: the weather tick, the clock
// tick and both buttons of the clock page only start their work. Closing the window cuts it.
TEST_F(Temporizadores, LaVentanaNoEsperaALaRed) {
    prueba::TServidorGuion mudo;
    PrepararReloj(mudo.Puerto());
    v.PlantillaMetar = QStringLiteral("http://127.0.0.1:%1/[CODIGO].TXT").arg(mudo.Puerto());
    ConfigUsuario.TXClima.Activo = true;
    ConfigUsuario.TXClima.METAR = QStringLiteral("LEMD");
    C<QLabel>("ServidorHorario")->setText(QStringLiteral("127.0.0.1"));
    Pagina()->CargarServidores({{QStringLiteral("Pruebas"), QStringLiteral("127.0.0.1"), {}}});
    const struct {
        const char* que;
        std::function<void()> accion;
    } casos[] = {
        {"reloj", [&] { v.TimerRelojTimer(); }},
        {"Conectar", [&] { C<QPushButton>("bsSkinButton1")->click(); }},
        {"Escanear", [&] { C<QPushButton>("BotonEscanear")->click(); }},
        {"tiempo", [&] { v.TimerClimaTimer(); }},
    };
    for (const auto& c : casos) {
        const int antes = mudo.Conexiones();
        QElapsedTimer t;
        t.start();
        c.accion();
        qint64 servido = -1;
        QTimer::singleShot(0, &v, [&] { servido = t.elapsed(); });
        ASSERT_TRUE(EsperarHasta([&] { return servido >= 0; }, 120000)) << c.que;
        EXPECT_LT(servido, 100) << c.que;
        EXPECT_TRUE(EsperarHasta([&] { return mudo.Conexiones() > antes; })) << c.que;
        // The clock's wait has its limit; the page's buttons come back after it.
        if (std::string(c.que) != "tiempo") {
            EXPECT_TRUE(EsperarHasta([&] {
                return !Pagina()->Sincronizando() && (c.que[0] != 'r' || v.TimerReloj.Enabled());
            })) << c.que;
        }
    }
    EXPECT_TRUE(ajustes.isEmpty());
    QElapsedTimer t;
    t.start();
    v.Terminar(false);
    EXPECT_LT(t.elapsed(), 1000);
}

// A station that accepts and never answers is given up when the reading's time is out:
// logged, and the next try is set, as for any failed reading.
TEST_F(Temporizadores, UnaEstacionMudaSeDejaAlAgotarSuTiempo) {
    prueba::TServidorGuion mudo;
    v.PlantillaMetar = QStringLiteral("http://127.0.0.1:%1/[CODIGO].TXT").arg(mudo.Puerto());
    v.LimiteClima = std::chrono::milliseconds(1000);
    ConfigUsuario.TXClima.Activo = true;
    ConfigUsuario.TXClima.METAR = QStringLiteral("LEMD");
    LeerTiempo(15000);
    EXPECT_EQ(mudo.Conexiones(), 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("Sin datos de la estación LEMD")))
        << Log().toStdString();
}

// A station that cannot be read is logged once, not at every try, and the tries space out
// up to the 15 minutes of a good reading; the recovery is logged too.
TEST_F(Temporizadores, ElTiempoQueFallaSeRegistraUnaVezYEspaciaLosIntentos) {
    bool caido = true;
    prueba::TServidorHTTP web([&](const prueba::TPeticionRecibida&) {
        prueba::TRespuesta r;
        if (caido)
            r.Estado = "503 Service Unavailable";
        else
            r.Cuerpo = kInformeMetar;
        return r;
    });
    v.PlantillaMetar = web.URL(QStringLiteral("/[CODIGO].TXT"));
    ConfigUsuario.TXClima.Activo = true;
    ConfigUsuario.TXClima.METAR = QStringLiteral("LEMD");
    QList<int> esperas;
    for (int i = 0; i < 8; ++i) {
        LeerTiempo();
        esperas << v.TimerClima.Interval() / 1000;
    }
    EXPECT_EQ(esperas, (QList<int>{10, 20, 40, 80, 160, 320, 640, 900}));
    const QString log = Log();
    EXPECT_EQ(log.count(QStringLiteral("Actualizando datos climatológicos en TimerClima.")), 1)
        << log.toStdString();
    // Its block says what failed and nothing else: no stray system error.
    const qsizetype bloque = log.indexOf(QStringLiteral("Sin datos de la estación LEMD"));
    ASSERT_GE(bloque, 0);
    const QString resto = log.mid(bloque, log.indexOf(QStringLiteral("-----"), bloque) - bloque);
    EXPECT_FALSE(resto.contains(QStringLiteral("No such file or directory")))
        << resto.toStdString();
    caido = false;
    LeerTiempo();
    EXPECT_EQ(v.TimerClima.Interval(), 900000);
    EXPECT_TRUE(Log().contains(QStringLiteral("de nuevo disponibles tras 8 intentos fallidos")))
        << Log().toStdString();
}

// One unauthenticated answer never moves the clock by more than a day, nor back before the
// last synchronisation; the refusal is logged and the next try comes as after a failure.
TEST_F(Temporizadores, UnaHoraQueNoEsCreibleNoAjustaElReloj) {
    const struct {
        qint64 desfase;
        int diasUltimaSincro; // from today; 0: none
        const char* motivo;
    } casos[] = {
        {25 * 3600, 0, "difiere de la del equipo en más de 24 horas"},
        {-25 * 3600, 0, "difiere de la del equipo en más de 24 horas"},
        {-20 * 3600, 3, "anterior a la última sincronización"},
    };
    for (const auto& c : casos) {
        prueba::TServidorHora servidor(c.desfase);
        PrepararReloj(servidor.Puerto());
        if (c.diasUltimaSincro)
            ConfigUsuario.TXReloj.SincroFecha =
                TextoSincroFecha(QDate::currentDate().addDays(c.diasUltimaSincro));
        Sincronizar();
        EXPECT_TRUE(v.TimerReloj.Enabled()) << c.motivo;
        EXPECT_TRUE(Log().contains(QString::fromUtf8(c.motivo))) << Log().toStdString();
        EXPECT_EQ(servidor.Atendidas(), 1);
    }
    EXPECT_TRUE(ajustes.isEmpty());
    // Within the day it is set.
    prueba::TServidorHora cerca(-23 * 3600);
    PrepararReloj(cerca.Puerto());
    Sincronizar();
    EXPECT_EQ(ajustes.size(), 1);
}

TEST_F(Temporizadores, CambioDeDiaGuardaLaNotaPendienteYMuestraHoy) {
    v.show();
    const TDateTime ayer = Date() - 1;
    v.MostrarDia(ayer);
    auto* nota = C<TEditorRico>("Nota");
    for (const QChar c : QStringLiteral("antes de medianoche")) {
        QKeyEvent pulsar(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(nota, &pulsar);
    }
    ASSERT_TRUE(v.NotaModificada());
    // The month still on the day that was today before midnight.
    auto* mes = C<TVDRMes>("Mensual");
    mes->SetFecha(ayer);
    v.CambioDeDia();
    EXPECT_EQ(v.FechaNota(), Date());
    EXPECT_EQ(v.DiaMostrado.Dia, QDate::currentDate().day());
    EXPECT_EQ(DateOf(mes->Fecha()), Date());
    // Its picture is today's: painting it again changes nothing.
    const QImage tras = mes->grab().toImage();
    mes->Refrescar();
    EXPECT_EQ(mes->grab().toImage(), tras);
    const QVariant rtf =
        bd.BDUS.ValorSQL(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {ayer});
    EXPECT_EQ(TextoPlanoRtf(rtf.toByteArray()).trimmed(), QStringLiteral("antes de medianoche"));
}

// Keys keep coming while the clock passes midnight. Wherever the change falls among them
// (inside a word, at a space, after an auto-save, with the rest of the keys already waiting
// in the queue behind it), each key ends in exactly one of the two days' notes, in order.
TEST_F(Temporizadores, CadaTeclaTecleadaAMedianocheQuedaEnUnaDeLasDosNotas) {
    v.show();
    v.activateWindow();
    // The keyboard reaches the window once it is the active one.
    ASSERT_TRUE(EsperarHasta([&] { return v.isActiveWindow(); }, 5000));
    const TDateTime ayer = Date() - 1;
    const TDateTime hoy = Date();
    auto* nota = C<TEditorRico>("Nota");
    auto* mes = C<TVDRMes>("Mensual");
    ASSERT_NE(v.AlarmaDayChange, nullptr);
    TVDRAlarm& alarma = *v.AlarmaDayChange;
    // The alarm reads a clock of the test's: a second before midnight, then just after.
    QDateTime reloj(AQDate(ayer), QTime(23, 59, 59));
    alarma.Reloj = [&reloj] { return reloj; };
    const auto texto = [&](TDateTime dia) {
        const QVariant rtf =
            bd.BDUS.ValorSQL(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {dia});
        QString t = rtf.isValid() ? TextoPlanoRtf(rtf.toByteArray()) : QString();
        while (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        return t;
    };
    // Each key goes where the keyboard's go: to the widget that has the focus when it is read.
    const auto encolar = [](QChar c) {
        QMetaObject::invokeMethod(
            qApp,
            [c] {
                QWidget* foco = QApplication::focusWidget();
                if (!foco)
                    return;
                const int tecla = c.toUpper().unicode();
                QKeyEvent pulsar(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
                QKeyEvent soltar(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
                QApplication::sendEvent(foco, &pulsar);
                QApplication::sendEvent(foco, &soltar);
            },
            Qt::QueuedConnection);
    };
    const QString tecleado = QStringLiteral("w21 w22 w23 w24");
    struct Caso {
        int corte;         // keys typed before midnight
        bool autoguardado; // they were saved by the auto-save before the change
    };
    QList<Caso> casos;
    for (int corte = 1; corte < tecleado.size(); ++corte)
        casos << Caso{corte, false};
    for (int corte : {3, 4, 11})
        casos << Caso{corte, true};
    for (const Caso& c : casos) {
        SCOPED_TRACE(tecleado.left(c.corte).toStdString() + "|" +
                     tecleado.mid(c.corte).toStdString() +
                     (c.autoguardado ? " (guardado antes)" : ""));
        bd.BDUS.ExecSQL(QStringLiteral("DELETE FROM Notas WHERE Fecha IN (?, ?)"), {ayer, hoy});
        mes->SetFecha(ayer);
        v.MostrarDia(ayer);
        ASSERT_EQ(QApplication::focusWidget(), nota);
        reloj = QDateTime(AQDate(ayer), QTime(23, 59, 59));
        alarma.ObtenerDatos();
        for (const QChar k : tecleado.left(c.corte))
            encolar(k);
        if (c.autoguardado) {
            ASSERT_TRUE(EsperarHasta([&] { return texto(ayer) == tecleado.left(c.corte); }, 5000));
        }
        // The alarm's check is one more event in the queue, between two keys.
        QMetaObject::invokeMethod(
            &alarma,
            [&] {
                reloj = QDateTime(AQDate(hoy), QTime(0, 0, 2));
                alarma.Comprobar();
            },
            Qt::QueuedConnection);
        for (const QChar k : tecleado.mid(c.corte))
            encolar(k);
        EXPECT_TRUE(EsperarHasta(
            [&] {
                return texto(ayer) == tecleado.left(c.corte) && texto(hoy) == tecleado.mid(c.corte);
            },
            5000))
            << "ayer: \"" << texto(ayer).toStdString() << "\" hoy: \"" << texto(hoy).toStdString()
            << "\"";
        EXPECT_EQ(v.FechaNota(), hoy);
    }
}

TEST_F(Temporizadores, LaBandejaDeUnSoloDisparo) {
    v.TimerTray.SetEnabled(true);
    v.TimerTrayTimer();
    EXPECT_FALSE(v.TimerTray.Enabled());
    // No tray on this desktop: minimised instead.
    EXPECT_TRUE(v.isMinimized());
}

TEST_F(Temporizadores, OfertaDeActualizacion) {
    ConfigUsuario.TXInicio.WebSoporte = QStringLiteral("https://s.example");
    // Declined: nothing more.
    programa.prompter->Respuestas = {TRespuesta::No};
    v.TimerActualizaTimer();
    EXPECT_EQ(programa.prompter->Mostrados.size(), 1);
    EXPECT_FALSE(v.CierrePedido());
    // Accepted without the updater: the warning.
    programa.prompter->Respuestas = {TRespuesta::Si};
    v.TimerActualizaTimer();
    ASSERT_EQ(programa.prompter->Mostrados.size(), 3);
    EXPECT_TRUE(programa.prompter->Mostrados[2].startsWith(
        QStringLiteral("No se encuentra la utilidad Actualizacion.exe")));
    EXPECT_FALSE(v.CierrePedido());
    // Accepted with the updater: it starts with its arguments and the program ends.
    const QString salida = DirPrograma + QStringLiteral("argumentos.txt");
    prueba::EscribirFichero(DirPrograma + QStringLiteral("Actualizacion"),
                            "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" +
                                salida.toUtf8() + "'\n");
    QFile(DirPrograma + QStringLiteral("Actualizacion"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    programa.prompter->Respuestas = {TRespuesta::Si};
    v.TimerActualizaTimer();
    EXPECT_TRUE(v.CierrePedido());
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(salida) && t.elapsed() < 5000)
        QThread::msleep(20);
    QThread::msleep(100);
    EXPECT_EQ(
        QString::fromUtf8(prueba::LeerFichero(salida)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        (QStringList{"0", "Zentilo", "https://s.example/soporte/Upd7x/Z735.Updlis", DirPrograma}));
}
