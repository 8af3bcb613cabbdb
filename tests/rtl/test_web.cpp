/*
 * Tests the web helpers against a local HTTP server from servidor_http.h, whose pages are chosen
 * by path in Servir. The one-shot readers LeerHtmlWeb and LeerDatosWeb are checked for the headers
 * they send, their size limit, redirects, the cp1252 fallback, cancelling and an empty result on
 * any failure. THTTPGet is checked for its HTTP/1.0 request, events delivered on the main thread,
 * POST, credentials sent on demand, file replacement, abort and destruction mid-transfer. Other
 * tests cover ConexionInternet's choice of addresses, when libcurl gets loaded, refusal of an
 * untrusted TLS certificate and TWeather's reading of station reports.
 */
#include "entorno.h"
#include "servidor_http.h"
#include "vdrcurl.h"
#include "vdrhttpget.h"
#include "vdrmetar.h"
#include "vdrweb.h"

#include <QDir>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <thread>

using prueba::TPeticionRecibida;
using prueba::TRespuesta;
using prueba::TServidorHTTP;

namespace {

// Builds tam bytes cycling through the letters a..z, so any cut or reordering shows up in a
// byte-wise comparison; Pagina(100000) is the body of both large pages.
QByteArray Pagina(qsizetype tam) {
    QByteArray r;
    r.reserve(tam);
    for (qsizetype i = 0; i < tam; ++i)
        r += static_cast<char>('a' + i % 26);
    return r;
}

// A station report with no location line: a timestamp line, then the report starting with the
// station code.
const QByteArray kMetarLemd = "2026/12/12 10:30\n"
                              "LEMD 121030Z 27015KT 9999 FEW020 18/12 Q1013 NOSIG\n";

// The pages every test may ask for.
TRespuesta Servir(const TPeticionRecibida& p) {
    // Routing is by exact path; any other path gets a 404 that still has a body, so readers must
    // judge by status, not by whether data arrived.
    const QByteArray ruta = p.Ruta();
    TRespuesta r;
    if (ruta == "/hola") {
        r.Cuerpo = "hola, año";
    } else if (ruta == "/cp1252") {
        // These bytes are not valid UTF-8; the expected "año €" shows how the readers decode them
        // under cp1252.
        r.Cuerpo = "a\xf1o \x80";
    } else if (ruta == "/grande") {
        r.Cuerpo = Pagina(100000);
        r.Trozo = 7000;
    } else if (ruta == "/grande-sin-longitud") {
        r.Cuerpo = Pagina(100000);
        // ConLongitud false serves the same body without its length, so a client cannot check it
        // was complete.
        r.ConLongitud = false;
        r.Trozo = 7000;
    } else if (ruta == "/lento") {
        // A million bytes served slowly, so reads last long enough to be cancelled or aborted.
        r.Cuerpo = Pagina(1000000);
        r.Trozo = 1000;
        r.PausaMs = 20;
    } else if (ruta == "/error") {
        r.Estado = "500 Internal Server Error";
        r.Cuerpo = "fallo";
    } else if (ruta == "/salta") {
        r.Estado = "302 Found";
        r.Cabeceras << "Location: /hola";
    } else if (ruta == "/salta-ftp") {
        r.Estado = "302 Found";
        // A redirect that leaves http, which the readers must refuse.
        r.Cabeceras << "Location: ftp://127.0.0.1/hola";
    } else if (ruta == "/privado") {
        // Only the matching Basic Authorization header opens the page; anything else gets a 401
        // with a WWW-Authenticate challenge, which is what should make THTTPGet retry with
        // credentials.
        if (p.Cabecera("Authorization") == "Basic " + QByteArray("ana:s3creta").toBase64()) {
            r.Cuerpo = "dentro";
        } else {
            r.Estado = "401 Unauthorized";
            r.Cabeceras << "WWW-Authenticate: Basic realm=\"z\"";
            r.Cuerpo = "fuera";
        }
    } else if (ruta == "/data/observations/metar/stations/LEMD.TXT") {
        r.Cuerpo = kMetarLemd;
    } else if (ruta == "/data/observations/metar/stations/LEBL.TXT") {
        // A location line naming the code in parentheses, then two reports; the later one is
        // expected to win.
        r.Cuerpo = "Barcelona / El Prat, Spain (LEBL) 41-17N 002-04E 4M\n"
                   "2026/12/12 10:30\n"
                   "LEBL 120900Z 03005KT 9999 SCT030 14/09 Q1021\n"
                   "LEBL 121000Z 03008KT 9999 BKN030 15/09 Q1020\n";
    } else if (ruta == "/data/observations/metar/stations/LEZZ.TXT") {
        // This page holds only a LEMD report, so a request for LEZZ finds no report of its own.
        r.Cuerpo = "2026/12/12 10:30\nLEMD 121030Z 27015KT 9999 FEW020 18/12 Q1013\n";
    } else {
        r.Estado = "404 Not Found";
        r.Cuerpo = "no existe";
    }
    return r;
}

class Web : public ::testing::Test {
protected:
    void SetUp() override {
        // THTTPGet honours the system's proxy; the tests talk to the loopback server directly.
        qputenv("no_proxy", "127.0.0.1,localhost");
    }
    // Each test gets its own server answering through Servir, living as long as the fixture.
    TServidorHTTP servidor{Servir};
};

// Runs the event loop until the request has ended.
bool Esperar(const THTTPGet& g, int ms = 10000) {
    QDeadlineTimer limite(ms);
    // THTTPGet reports through signals handled by the main thread's event loop, so the loop is
    // pumped while waiting; the short sleep keeps it from spinning at full speed.
    while (g.Ocupado() && !limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
    // One last pass delivers signals queued just as the request ended; the result is false if it
    // was still busy when ms ran out.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !g.Ocupado();
}

// What a THTTPGet reported, checked to arrive on the main thread.
struct Eventos {
    QList<QPair<qint64, qint64>> progreso;
    QStringList textos;
    QList<QPair<QString, qint64>> ficheros;
    int errores = 0;
    bool fueraDelHiloPrincipal = false;

    // Connects to every THTTPGet signal, recording their arguments and noting any call made off
    // the main thread; it must be built before the request starts to see every signal.
    explicit Eventos(THTTPGet& g) {
        auto hilo = [this] {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                fueraDelHiloPrincipal = true;
        };
        QObject::connect(&g, &THTTPGet::OnProgress, [this, hilo](qint64 t, qint64 r) {
            hilo();
            progreso << qMakePair(t, r);
        });
        QObject::connect(&g, &THTTPGet::OnDoneString, [this, hilo](const QString& s) {
            hilo();
            textos << s;
        });
        QObject::connect(&g, &THTTPGet::OnDoneFile, [this, hilo](const QString& f, qint64 n) {
            hilo();
            ficheros << qMakePair(f, n);
        });
        QObject::connect(&g, &THTTPGet::OnError, [this, hilo] {
            hilo();
            ++errores;
        });
    }
};

} // namespace

// libcurl and what it brings are mapped only once the network is used: a new process (the
// death test's) shows it both ways.
TEST(ConexionInternet, LibcurlSeCargaAlUsarLaRedYNoAntes) {
    // The threadsafe style re-runs the test binary for the death test, so the child starts without
    // libcurl mapped and the "before" check means something.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto mapeada = [] {
        QFile mapas(QStringLiteral("/proc/self/maps"));
        // False also when /proc/self/maps cannot be opened.
        return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains("libcurl");
    };
    // The child exits with 0 only if libcurl was absent before vdrcurl::Nuevo, Nuevo returned a
    // handle, and libcurl was mapped after it.
    EXPECT_EXIT(
        {
            const bool antes = mapeada();
            const vdrcurl::Curl h = vdrcurl::Nuevo(QStringLiteral("http://127.0.0.1/"));
            std::exit(!antes && h && mapeada() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ConexionInternet, SoloCuentaUnaDireccionUtilDeUnaInterfazActiva) {
    // Loopback, link-local and unparsable addresses do not count, nor any entry whose third value
    // is false; a private IPv4 or global IPv6 address on an entry with it true does.
    const struct {
        QList<TDireccionRed> direcciones;
        bool conexion;
    } casos[] = {
        {{}, false},
        {{{"lo", "127.0.0.1", true, true}, {"lo", "::1", true, true}}, false},
        // A host name that resolves to loopback on a non-loopback entry still says nothing.
        {{{"eth0", "127.0.1.1", true, false}}, false},
        {{{"eth0", "192.168.1.20", false, false}}, false},
        {{{"eth0", "169.254.10.3", true, false}, {"eth0", "fe80::1", true, false}}, false},
        {{{"lo", "127.0.0.1", true, true}, {"eth0", "192.168.1.20", true, false}}, true},
        {{{"wlan0", "2001:db8::5", true, false}}, true},
        {{{"eth0", "no es una direccion", true, false}}, false},
    };
    // The streamed size tells which case failed.
    for (const auto& c : casos)
        EXPECT_EQ(ConexionInternet(c.direcciones), c.conexion) << c.direcciones.size();
    // The system's own list can be read (its answer depends on the machine).
    for (const TDireccionRed& d : DireccionesDelSistema())
        EXPECT_FALSE(d.Direccion.isEmpty());
}

// LeerHtmlWeb sends an HTTP/1.1 GET with no body and exactly these headers, in this order.
TEST_F(Web, LeerHtmlWebPideLaPaginaAlServidorComoZentrilo) {
    EXPECT_EQ(LeerHtmlWeb(servidor.URL("/hola")), QStringLiteral("hola, año"));
    const QList<TPeticionRecibida> p = servidor.Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Linea, "GET /hola HTTP/1.1");
    const QList<QByteArray> esperadas = {
        "Host: 127.0.0.1:" + QByteArray::number(servidor.Puerto()),
        "User-Agent: Zentrilo",
        "Accept: */*",
        "Cache-Control: no-cache",
        "Pragma: no-cache",
    };
    EXPECT_EQ(p[0].Cabeceras, esperadas);
    EXPECT_TRUE(p[0].Cuerpo.isEmpty());
    // Bytes that are not UTF-8 are read as cp1252.
    EXPECT_EQ(LeerHtmlWeb(servidor.URL("/cp1252")), QStringLiteral("año €"));
}

TEST_F(Web, LeerHtmlWebLeeHastaSuLimiteOElFinDeLosDatos) {
    // With or without a Content-Length, the read stops at kMaximoLecturaWeb bytes; a 302 is
    // followed to the page it names.
    const QByteArray esperado = Pagina(100000).left(kMaximoLecturaWeb);
    EXPECT_EQ(LeerDatosWeb(servidor.URL("/grande")), esperado);
    EXPECT_EQ(LeerDatosWeb(servidor.URL("/grande-sin-longitud")), esperado);
    EXPECT_EQ(LeerHtmlWeb(servidor.URL("/grande")).size(), kMaximoLecturaWeb);
    EXPECT_EQ(LeerDatosWeb(servidor.URL("/salta")), "hola, año");
}

TEST_F(Web, LeerHtmlWebDevuelveVacioAnteCualquierFallo) {
    // Error statuses with bodies, non-http schemes given directly or reached by redirect, a port
    // with nothing listening and an empty URL all give an empty result.
    const QString fallos[] = {
        servidor.URL("/no-existe"), // 404 with a body
        servidor.URL("/error"),     // 500 with a body
        servidor.URL("/salta-ftp"), // a redirect may not leave http and https
        QStringLiteral("ftp://127.0.0.1:%1/hola").arg(servidor.Puerto()),
        QStringLiteral("file:///etc/hostname"),
        QStringLiteral("http://127.0.0.1:1/nadie-escucha"),
        QString(),
    };
    for (const QString& url : fallos)
        EXPECT_TRUE(LeerHtmlWeb(url).isEmpty()) << url.toStdString();
    // A URL without a scheme is an http one.
    EXPECT_EQ(LeerHtmlWeb(QStringLiteral("127.0.0.1:%1/hola").arg(servidor.Puerto())),
              QStringLiteral("hola, año"));
}

TEST_F(Web, LecturaCanceladaSeAbandonaSinDatos) {
    // Read whole, the slow page gives its first kMaximoLecturaWeb bytes in about a second.
    std::atomic<bool> cancelar{false};
    // Raises the cancel flag after 100 ms, well before the slow page could reach the limit, so an
    // empty result shows the read was dropped rather than returned in part.
    std::thread cancelador([&cancelar] {
        QThread::msleep(100);
        cancelar = true;
    });
    EXPECT_TRUE(LeerDatosWeb(servidor.URL("/lento"), &cancelar).isEmpty());
    cancelador.join();
}

TEST(WebSegura, CertificadoSinConfianzaNoSeAcepta) {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    // scripts/install-deps.sh installs both: without them this test fails, never skips.
    ASSERT_FALSE(openssl.isEmpty()) << "falta openssl";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("stdbuf")).isEmpty())
        << "falta stdbuf";
    const QString dir = prueba::CarpetaNueva(QStringLiteral("tls"));
    QProcess req;
    req.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", dir + "/k.pem", "-out", dir + "/c.pem", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(req.waitForFinished(10000));
    ASSERT_EQ(req.exitCode(), 0);
    QProcess servidor;
    servidor.setProcessChannelMode(QProcess::MergedChannels);
    // Unbuffered, so the line with the port arrives at once.
    servidor.start(QStringLiteral("stdbuf"),
                   {"-o0", openssl, "s_server", "-key", dir + "/k.pem", "-cert", dir + "/c.pem",
                    "-accept", "127.0.0.1:0", "-www"});
    QByteArray salida;
    QDeadlineTimer limite(10000);
    // Reads until a whole line containing ACCEPT has arrived; the port the server picked for port
    // 0 follows its last ':'.
    while (!salida.contains("ACCEPT") || !salida.endsWith('\n')) {
        ASSERT_FALSE(limite.hasExpired()) << salida.toStdString();
        servidor.waitForReadyRead(100);
        salida += servidor.readAll();
    }
    const QByteArray puerto = salida.mid(salida.lastIndexOf(':') + 1).trimmed();
    // A self-signed certificate is refused: the page is never read.
    EXPECT_TRUE(
        LeerHtmlWeb(QStringLiteral("https://127.0.0.1:%1/").arg(QString::fromLatin1(puerto)))
            .isEmpty());
    servidor.kill();
    servidor.waitForFinished(5000);
}

// A second GetString while busy is ignored, so exactly one request and one text arrive; progress
// rises strictly and its last report has both values at the body size.
TEST_F(Web, GetStringEnviaLaPeticionHttp10YAvisaEnElHiloPrincipal) {
    THTTPGet g;
    Eventos e(g);
    g.URL = servidor.URL("/grande");
    g.Referer = QStringLiteral("http://zentilo.local/origen");
    g.GetString();
    EXPECT_TRUE(g.Ocupado());
    g.GetString(); // ignored while the first runs
    ASSERT_TRUE(Esperar(g));
    EXPECT_TRUE(g.Resultado());
    EXPECT_FALSE(e.fueraDelHiloPrincipal);
    ASSERT_EQ(e.textos.size(), 1);
    EXPECT_EQ(e.textos[0].toLatin1(), Pagina(100000));
    EXPECT_EQ(e.errores, 0);
    ASSERT_FALSE(e.progreso.isEmpty());
    EXPECT_EQ(e.progreso.last(), qMakePair(qint64(100000), qint64(100000)));
    for (qsizetype i = 1; i < e.progreso.size(); ++i)
        EXPECT_GT(e.progreso[i].second, e.progreso[i - 1].second);

    const QList<TPeticionRecibida> p = servidor.Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Linea, "GET /grande HTTP/1.0");
    const QList<QByteArray> esperadas = {
        "Host: 127.0.0.1:" + QByteArray::number(servidor.Puerto()),
        "User-Agent: HTTPGet",
        "Referer: http://zentilo.local/origen",
        "Accept: */*",
        "Cache-Control: no-cache",
        "Pragma: no-cache",
    };
    EXPECT_EQ(p[0].Cabeceras, esperadas);
}

// Clearing Agent drops User-Agent, UseCache drops the no-cache headers, and PostQuery makes it a
// form POST; Content-Length 27 is the byte length of the query.
TEST_F(Web, PostConCuerpoDeFormularioYSinAgente) {
    THTTPGet g;
    Eventos e(g);
    g.URL = servidor.URL("/hola");
    g.Agent.clear();
    g.AcceptTypes = QStringLiteral("text/plain");
    g.UseCache = true;
    g.PostQuery = QStringLiteral("nombre=Ana&ciudad=Le%C3%B3n");
    // WaitThread makes GetString block until the request ends, so no Esperar is needed and the
    // text event is already recorded.
    g.WaitThread = true;
    g.GetString();
    EXPECT_FALSE(g.Ocupado()); // WaitThread returns once the request has ended
    EXPECT_EQ(e.textos, QStringList{QStringLiteral("hola, año")});
    const QList<TPeticionRecibida> p = servidor.Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Linea, "POST /hola HTTP/1.0");
    const QList<QByteArray> esperadas = {
        "Host: 127.0.0.1:" + QByteArray::number(servidor.Puerto()),
        "Accept: text/plain",
        "Content-Type: application/x-www-form-urlencoded",
        "Content-Length: 27",
    };
    EXPECT_EQ(p[0].Cabeceras, esperadas);
    EXPECT_EQ(p[0].Cuerpo, "nombre=Ana&ciudad=Le%C3%B3n");
}

// The first request goes without credentials; only the second, sent after the 401 challenge,
// carries Authorization.
TEST_F(Web, CredencialesSoloCuandoElServidorLasPide) {
    THTTPGet g;
    Eventos e(g);
    g.URL = servidor.URL("/privado");
    g.UserName = QStringLiteral("ana");
    g.Password = QStringLiteral("s3creta");
    g.GetString();
    ASSERT_TRUE(Esperar(g));
    EXPECT_EQ(e.textos, QStringList{QStringLiteral("dentro")});
    const QList<TPeticionRecibida> p = servidor.Peticiones();
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].Cabecera("Authorization").isEmpty());
    EXPECT_FALSE(p[1].Cabecera("Authorization").isEmpty());
}

// A 404 and a body without a length both fail and leave the old file untouched; a complete
// download replaces it, and no other file is left in the folder.
TEST_F(Web, GetFileReemplazaElFicheroSoloConUnaDescargaCompleta) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("descargas"));
    const QString fichero = carpeta + QStringLiteral("/paquete.Update");
    prueba::EscribirFichero(fichero, "anterior");

    THTTPGet g;
    Eventos e(g);
    g.BinaryData = true;
    g.FileName = fichero;
    for (const char* ruta : {"/no-existe", "/grande-sin-longitud"}) {
        g.URL = servidor.URL(QString::fromLatin1(ruta));
        g.GetFile();
        ASSERT_TRUE(Esperar(g));
        EXPECT_FALSE(g.Resultado()) << ruta;
    }
    EXPECT_EQ(e.errores, 2);
    EXPECT_EQ(prueba::LeerFichero(fichero), "anterior");

    g.URL = servidor.URL("/grande");
    g.GetFile();
    ASSERT_TRUE(Esperar(g));
    EXPECT_TRUE(g.Resultado());
    ASSERT_EQ(e.ficheros.size(), 1);
    EXPECT_EQ(e.ficheros[0], qMakePair(fichero, qint64(100000)));
    EXPECT_EQ(prueba::LeerFichero(fichero), Pagina(100000));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QStringLiteral("paquete.Update")});
    EXPECT_FALSE(e.fueraDelHiloPrincipal);
}

TEST_F(Web, AbortDetieneLaTransferencia) {
    const QString fichero = prueba::CarpetaNueva(QStringLiteral("abort")) + QStringLiteral("/x");
    THTTPGet g;
    Eventos e(g);
    g.URL = servidor.URL("/lento");
    g.FileName = fichero;
    // Aborting from the first progress signal must end with one error, no file, the connection
    // closed at the server and less than the whole body received.
    QObject::connect(&g, &THTTPGet::OnProgress, &g, [&g] { g.Abort(); });
    g.GetFile();
    // Started before Esperar so it also bounds the later wait for the server to see the cut.
    QDeadlineTimer limite(5000);
    ASSERT_TRUE(Esperar(g, 5000));
    EXPECT_FALSE(g.Resultado());
    EXPECT_EQ(e.errores, 1);
    EXPECT_TRUE(e.ficheros.isEmpty());
    EXPECT_FALSE(QFile::exists(fichero));
    while (!servidor.Cortada() && !limite.hasExpired())
        QThread::msleep(5);
    EXPECT_TRUE(servidor.Cortada());
    EXPECT_LT(e.progreso.last().second, 1000000);
}

// Destroying a busy THTTPGet must return promptly and never emit OnError, even once the event loop
// has run.
TEST_F(Web, DestruirDuranteUnaDescargaNoAvisaNiEspera) {
    int avisos = 0;
    QDeadlineTimer limite(5000);
    {
        THTTPGet g;
        QObject::connect(&g, &THTTPGet::OnError, [&avisos] { ++avisos; });
        g.URL = servidor.URL("/lento");
        g.GetString();
        QThread::msleep(50);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(avisos, 0);
    EXPECT_FALSE(limite.hasExpired());
}

TEST_F(Web, ObtenerDesdeWebLeeElInformeDeLaEstacion) {
    TWeather w;
    // [codigo] in the template is replaced with the station code.
    w.PlantillaURL = servidor.URL("/data/observations/metar/stations/[codigo].TXT");
    ASSERT_TRUE(w.ObtenerDesdeWeb(QStringLiteral("LEMD")));
    EXPECT_EQ(servidor.Peticiones().value(0).Linea,
              "GET /data/observations/metar/stations/LEMD.TXT HTTP/1.1");
    EXPECT_EQ(w.CadenaMETAR, QStringLiteral("121030Z 27015KT 9999 FEW020 18/12 Q1013 NOSIG"));
    EXPECT_EQ(w.METARDia, 12);
    EXPECT_EQ(w.Temperatura, 18);
    EXPECT_EQ(w.Presion, 1013);
    EXPECT_EQ(w.EstadoCielo, QStringLiteral("Cielo con nubosidad escasa."));
    // The LEMD page has no location line, so this stays empty.
    EXPECT_TRUE(w.UbicacionEstacion.isEmpty());

    // Later lines win; the place comes from the line naming the code in parentheses.
    ASSERT_TRUE(w.ObtenerDesdeWeb(QStringLiteral("LEBL")));
    // The location is the text after the parenthesised code on that line.
    EXPECT_EQ(w.UbicacionEstacion, QStringLiteral(" 41-17N 002-04E 4M"));
    EXPECT_EQ(w.CadenaMETAR, QStringLiteral("121000Z 03008KT 9999 BKN030 15/09 Q1020"));
    EXPECT_EQ(w.Temperatura, 15);
}

TEST_F(Web, ObtenerDesdeWebSinInformeDejaLosNumerosYVaciaLosTextos) {
    TWeather w;
    // The placeholder also works in upper case.
    w.PlantillaURL = servidor.URL("/data/observations/metar/stations/[CODIGO].TXT");
    ASSERT_TRUE(w.ObtenerDesdeWeb(QStringLiteral("LEMD")));
    // A page without the station, a missing page, and a code that is not a plain path segment.
    for (const char* estacion : {"LEZZ", "LEXX", "../LEMD"}) {
        EXPECT_FALSE(w.ObtenerDesdeWeb(QString::fromLatin1(estacion))) << estacion;
        EXPECT_EQ(w.Temperatura, 18);
        EXPECT_EQ(w.PuntoDeRocio, 12);
        EXPECT_EQ(w.Presion, 1013);
        EXPECT_EQ(w.Grafico, 1);
        EXPECT_EQ(w.HumedadRelativa, 68);
        for (const QString& t :
             {w.CadenaMETAR, w.METARFechaText, w.VientoText, w.VisibilidadText, w.EstadoCielo,
              w.TemperaturaText, w.PresionText, w.HumedadRelativaText, w.SensacionTermicaText})
            EXPECT_TRUE(t.isEmpty()) << estacion;
    }
    // The '/' in "../LEMD" is sent percent-encoded, so the code cannot step out of the template's
    // path.
    EXPECT_EQ(servidor.Peticiones().last().Ruta(),
              "/data/observations/metar/stations/..%2FLEMD.TXT");
}
