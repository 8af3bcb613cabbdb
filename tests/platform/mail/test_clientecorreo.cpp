// The SMTP sender and the POP3 check against real servers on 127.0.0.1.
#include <gtest/gtest.h>

#include "UGRUPOcorreoSMTP.h"
#include "clientecorreo.h"
#include "servidor_guion.h"
#include "servidorescorreo.h"
#include "vdrcorte.h"

#include <QDateTime>
#include <atomic>
#include <thread>

namespace {

// The test's own servers listen on ports any user could open: they are named as allowed to
// take a password in clear.
TGRUPOcorreoSMTP Modulo(int puertoSMTP) {
    PermitirClaroEnPuertoLocal(puertoSMTP, true);
    TGRUPOcorreoSMTP g;
    g.SMTP.Host = "127.0.0.1";
    g.SMTP.Puerto = puertoSMTP;
    g.SMTP.SegundosTotal = 30;
    g.Mensa.DireccionRemitente = "yo@ejemplo.es";
    g.Mensa.NombreRemitente = "Zoë";
    g.Mensa.Para = {"ana@ejemplo.es"};
    g.Mensa.Asunto = "Felicidades";
    g.Mensa.Cuerpo = "¡Hola!";
    return g;
}

} // namespace

TEST(ClienteCorreo, EnviaConYSinLogin) {
    for (const bool conLogin : {false, true}) {
        prueba::TServidorSMTP servidor(conLogin ? "yo" : "", conLogin ? "clave buena" : "");
        ASSERT_TRUE(servidor.Arrancado()) << servidor.Salida().toStdString();
        TGRUPOcorreoSMTP g = Modulo(servidor.Puerto());
        g.SMTP.Autenticar = conLogin;
        g.SMTP.Usuario = "yo";
        g.SMTP.Password = "clave buena";
        EXPECT_TRUE(g.EnviarMensaje()) << g.UltimoError.toStdString();
        ASSERT_EQ(servidor.Mensajes().size(), 1);
        EXPECT_EQ(servidor.Sobre(0), (QStringList{"yo@ejemplo.es", "ana@ejemplo.es"}));
        EXPECT_TRUE(servidor.Mensajes()[0].contains("Subject: Felicidades\r\n"));
    }
}

TEST(ClienteCorreo, ClaveMalaOServidorAusenteFallan) {
    prueba::TServidorSMTP servidor("yo", "clave buena");
    ASSERT_TRUE(servidor.Arrancado());
    TGRUPOcorreoSMTP g = Modulo(servidor.Puerto());
    g.SMTP.Autenticar = true;
    g.SMTP.Usuario = "yo";
    g.SMTP.Password = "clave mala";
    EXPECT_FALSE(g.EnviarMensaje());
    EXPECT_FALSE(g.UltimoError.isEmpty());
    EXPECT_FALSE(g.UltimoError.contains("clave mala"));
    // Without a login the server will not relay either.
    g.SMTP.Autenticar = false;
    EXPECT_FALSE(g.EnviarMensaje());
    EXPECT_TRUE(servidor.Mensajes().isEmpty());

    TGRUPOcorreoSMTP nadie = Modulo(prueba::PuertoLibre());
    nadie.SMTP.SegundosConexion = 5;
    EXPECT_FALSE(nadie.EnviarMensaje());
}

TEST(ClienteCorreo, UnaDireccionConSaltoDeLineaNoLlegaAlServidor) {
    prueba::TServidorSMTP servidor;
    ASSERT_TRUE(servidor.Arrancado());
    for (const QString& malo :
         {QString("ana@ejemplo.es>\r\nRCPT TO:<espia@ejemplo.es"), QString("ana@ejemplo.es\n")}) {
        TGRUPOcorreoSMTP g = Modulo(servidor.Puerto());
        g.Mensa.Para = {"bien@ejemplo.es", malo};
        EXPECT_FALSE(g.EnviarMensaje());
        g = Modulo(servidor.Puerto());
        g.Mensa.DireccionRemitente = malo;
        EXPECT_FALSE(g.EnviarMensaje());
    }
    // An empty sender is no address either.
    TGRUPOcorreoSMTP g = Modulo(servidor.Puerto());
    g.Mensa.DireccionRemitente.clear();
    EXPECT_FALSE(g.EnviarMensaje());
    EXPECT_TRUE(servidor.Mensajes().isEmpty());
}

TEST(ClienteCorreo, SeCancelaDesdeElProgreso) {
    prueba::TServidorSMTP servidor;
    ASSERT_TRUE(servidor.Arrancado());
    TGRUPOcorreoSMTP g = Modulo(servidor.Puerto());
    g.Progreso = [] { return false; };
    EXPECT_FALSE(g.EnviarMensaje());
    EXPECT_EQ(g.UltimoError, "Envío cancelado.");
    EXPECT_TRUE(servidor.Mensajes().isEmpty());
}

TEST(ClienteCorreo, ComprobarPOPCuentaLosMensajesOCero) {
    prueba::TServidorPOP3 pop("ana", "secreto");
    ASSERT_TRUE(pop.Arrancado()) << pop.Salida().toStdString();
    TGRUPOcorreoSMTP g;
    PermitirClaroEnPuertoLocal(pop.Puerto(), true);
    g.POP.Host = "127.0.0.1";
    g.POP.Puerto = pop.Puerto();
    g.POP.Usuario = "ana";
    g.POP.Password = "secreto";
    EXPECT_EQ(g.ComprobarPOP(), 0);
    EXPECT_TRUE(g.UltimoError.isEmpty()) << g.UltimoError.toStdString();
    EXPECT_EQ(pop.LoginsCorrectos(), 1);
    g.POP.Password = "otra";
    EXPECT_EQ(g.ComprobarPOP(), 0);
    EXPECT_FALSE(g.UltimoError.isEmpty());
    EXPECT_EQ(pop.LoginsCorrectos(), 1);
}

// A session carries many messages on one connection; after the server hangs up, the next
// message connects again on its own.
TEST(SesionSMTP, UnaConexionParaVariosMensajesYOtraTrasUnCorte) {
    prueba::TServidorSMTP servidor("yo", "clave buena");
    ASSERT_TRUE(servidor.Arrancado()) << servidor.Salida().toStdString();
    TGRUPOcorreoSMTP g = Modulo(servidor.Puerto());
    g.SMTP.Autenticar = true;
    g.SMTP.Usuario = "yo";
    g.SMTP.Password = "clave buena";
    TSesionSMTP sesion(g.SMTP);
    QString error;
    ASSERT_TRUE(sesion.Conectar(&error)) << error.toStdString();
    EXPECT_TRUE(sesion.Conectado());
    const QStringList para = {"a@ejemplo.es", "b@ejemplo.es", "cortar@ejemplo.es", "c@ejemplo.es"};
    QList<bool> ok;
    for (const QString& d : para) {
        g.Mensa.Para = {d};
        ok << sesion.Enviar(g.Mensa, &error);
    }
    EXPECT_EQ(ok, (QList<bool>{true, true, false, true}));
    EXPECT_TRUE(sesion.Conectado());
    sesion.Desconectar();
    EXPECT_FALSE(sesion.Conectado());
    ASSERT_EQ(servidor.Mensajes().size(), 3);
    EXPECT_EQ(servidor.Sobre(2), (QStringList{"yo@ejemplo.es", "c@ejemplo.es"}));
    EXPECT_EQ(servidor.Conexiones(), 2);

    g.SMTP.Password = "clave mala";
    TSesionSMTP mala(g.SMTP);
    EXPECT_FALSE(mala.Conectar(&error));
    EXPECT_FALSE(mala.Conectado());
    EXPECT_FALSE(error.contains("clave mala"));
    EXPECT_FALSE(mala.Enviar(g.Mensa));
    EXPECT_EQ(servidor.Mensajes().size(), 3);
}

// With a password set, a server that offers no TLS never gets it: neither the SMTP login nor
// the POP3 one leaves the computer in clear, and the user reads why. A server on this computer
// is no exception: any user can open 127.0.0.1:2527 first and offer AUTH PLAIN. Only a port
// named as allowed (below 1024, or a test's own server) takes it in clear.
TEST(ClienteCorreo, SinTLSLaClaveNoSale) {
    const QByteArray usuario = "yo@ejemplo.es", clave = "clave secreta";
    const QByteArray plano = QByteArray("\0", 1) + usuario + QByteArray("\0", 1) + clave;
    for (const bool smtp : {true, false}) {
        for (const bool permitido : {false, true}) {
            prueba::TServidorGuion servidor(smtp ? "220 prueba ESMTP\r\n" : "+OK listo\r\n",
                                            smtp ? prueba::SMTPSinTLS() : prueba::POP3SinTLS());
            TGRUPOcorreoSMTP g = Modulo(servidor.Puerto());
            PermitirClaroEnPuertoLocal(servidor.Puerto(), permitido);
            g.SMTP.Autenticar = true;
            g.SMTP.Usuario = g.POP.Usuario = usuario;
            g.SMTP.Password = g.POP.Password = clave;
            g.POP.Host = "127.0.0.1";
            g.POP.Puerto = servidor.Puerto();
            g.POP.SegundosTotal = 30;
            if (smtp)
                g.EnviarMensaje();
            else
                g.ComprobarPOP();
            PermitirClaroEnPuertoLocal(servidor.Puerto(), false);
            const QByteArray recibido = servidor.Recibido();
            const bool llego = recibido.contains(clave) || recibido.contains(plano.toBase64()) ||
                               recibido.contains(clave.toBase64());
            EXPECT_EQ(llego, permitido) << smtp << permitido << recibido.toStdString();
            if (!permitido) {
                EXPECT_TRUE(g.UltimoError.contains("no ofrece conexión cifrada (TLS)"))
                    << g.UltimoError.toStdString();
                EXPECT_FALSE(g.UltimoDetalle.isEmpty());
            }
        }
    }
    // Without a login nothing secret is said: the message goes as before.
    prueba::TServidorSMTP servidor;
    ASSERT_TRUE(servidor.Arrancado());
    TGRUPOcorreoSMTP g = Modulo(servidor.Puerto());
    PermitirClaroEnPuertoLocal(servidor.Puerto(), false);
    EXPECT_TRUE(g.EnviarMensaje()) << g.UltimoError.toStdString();
    EXPECT_EQ(servidor.Mensajes().size(), 1);
}

// The user reads Spanish; libcurl's English text stays for the log.
TEST(ClienteCorreo, LosFallosSeDicenEnCastellano) {
    prueba::TServidorGuion mudo;
    const struct {
        int puerto;
        const char* texto;
    } casos[] = {
        {prueba::PuertoLibre(), "No se puede conectar con el servidor"},
        {mudo.Puerto(), "El servidor no ha respondido a tiempo."},
    };
    for (const auto& c : casos) {
        TGRUPOcorreoSMTP g = Modulo(c.puerto);
        g.SMTP.SegundosConexion = 5;
        g.SMTP.SegundosTotal = 1;
        EXPECT_FALSE(g.EnviarMensaje());
        EXPECT_TRUE(g.UltimoError.startsWith(c.texto)) << g.UltimoError.toStdString();
        EXPECT_FALSE(g.UltimoDetalle.isEmpty());
        EXPECT_NE(g.UltimoDetalle, g.UltimoError);
    }
}

// A server that stalls is cut the moment the exchange is cancelled from another thread, not
// when libcurl next looks (about a second) nor at the time limit.
TEST(ClienteCorreo, UnCorteDesdeOtroHiloEsInmediato) {
    prueba::TServidorGuion mudo;
    for (const bool smtp : {true, false}) {
        TCorteRed corte;
        TGRUPOcorreoSMTP g = Modulo(mudo.Puerto());
        g.POP = g.SMTP;
        g.Corte = &corte;
        std::atomic<qint64> cortado{0};
        std::thread cortar([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cortado = QDateTime::currentMSecsSinceEpoch();
            corte.Cancelar();
        });
        if (smtp)
            EXPECT_FALSE(g.EnviarMensaje());
        else
            g.ComprobarPOP();
        const qint64 ms = QDateTime::currentMSecsSinceEpoch() - cortado;
        cortar.join();
        EXPECT_LT(ms, 200) << smtp;
        EXPECT_EQ(g.UltimoError, "Envío cancelado.");
    }
}
