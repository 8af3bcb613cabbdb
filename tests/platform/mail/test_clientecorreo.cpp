// The SMTP sender and the POP3 check against real servers on 127.0.0.1.
#include <gtest/gtest.h>

#include "UGRUPOcorreoSMTP.h"
#include "servidorescorreo.h"

namespace {

TGRUPOcorreoSMTP Modulo(int puertoSMTP) {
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
