// The group mailing without its window: recipients, the run against real SMTP and POP3
// servers on 127.0.0.1, and the history table.
#include "correo_grupo.h"
#include "datos_agenda.h"

#include <gtest/gtest.h>

namespace {

// Joins each recipient as "Nombre|Direccion" so a whole list, in order, is compared in one
// EXPECT_EQ.
QStringList Direcciones(const QList<TDestinatarioCorreo>& lista) {
    QStringList r;
    for (const TDestinatarioCorreo& d : lista)
        r << d.Nombre + "|" + d.Direccion;
    return r;
}

QList<TDestinatarioCorreo> Lista(const QStringList& direcciones) {
    QList<TDestinatarioCorreo> r;
    for (const QString& d : direcciones)
        r << TDestinatarioCorreo{"Nombre de " + d.section('@', 0, 0), d};
    return r;
}

} // namespace

// People are mailed at EMAIL, else EMAIL2; nameless or addressless contacts are skipped;
// companies use ORGANIZACION and EMAIL; an empty group means every group.
TEST(ListaCorreo, DestinatariosDelGrupo) {
    TDataDBPrueba d;
    EscribirContactos(d.bd, TLibro::Personal,
                      {{"Amigos", "Gil, Ana", "ana@ejemplo.es", "otra@ejemplo.es"},
                       {"Amigos", "Paz, Luis", "  ", " luis@ejemplo.es "},
                       {"Amigos", "", "sinnombre@ejemplo.es", ""},
                       {"Amigos", "   ", "blanco@ejemplo.es", ""},
                       {"Amigos", "Sol, Eva", "", ""},
                       {"Trabajo", "Rey, Teo", "teo@ejemplo.es", ""}});
    EscribirContactos(d.bd, TLibro::Empresas,
                      {{"Clientes", "ACME", "info@acme.es", ""},
                       {"Clientes", "Nada SL", " ", ""},
                       {"Proveedores", "Tubos SA", "tubos@ejemplo.es", ""}});
    EXPECT_EQ(Direcciones(DestinatariosCorreo(d.bd, TLibro::Personal, "Amigos")),
              (QStringList{"Gil, Ana|ana@ejemplo.es", "Paz, Luis|luis@ejemplo.es"}));
    // An empty group joins "Amigos" and "Trabajo", giving Gil, Paz and Rey in that order.
    EXPECT_EQ(Direcciones(DestinatariosCorreo(d.bd, TLibro::Personal, "")),
              (QStringList{"Gil, Ana|ana@ejemplo.es", "Paz, Luis|luis@ejemplo.es",
                           "Rey, Teo|teo@ejemplo.es"}));
    EXPECT_TRUE(DestinatariosCorreo(d.bd, TLibro::Personal, "Nadie").isEmpty());
    EXPECT_EQ(Direcciones(DestinatariosCorreo(d.bd, TLibro::Empresas, "Clientes")),
              (QStringList{"ACME|info@acme.es"}));
    // Two companies: ACME and Tubos SA. Nada SL has only a space as its address.
    EXPECT_EQ(DestinatariosCorreo(d.bd, TLibro::Empresas, "").size(), 2);
}

// Only a ".txt" ending, in any case and even followed by a space, marks the message as plain text;
// ".doc" and a name with no extension count as HTML.
TEST(ListaCorreo, TipoDelMensajeYTiempoTranscurrido) {
    const struct {
        const char* fichero;
        bool html;
    } tipos[] = {{"/t/boletin.txt", false}, {"/t/BOLETIN.TXT", false}, {"/t/a.Txt ", false},
                 {"/t/boletin.htm", true},  {"/t/boletin.HTML", true}, {"/t/boletin.doc", true},
                 {"/t/sin", true}};
    for (const auto& c : tipos)
        EXPECT_EQ(MensajeEsHtml(c.fichero), c.html) << c.fichero;

    // Hours are not capped at 24 (90061 s gives "25h. 1m. 1sg."). Zero minutes are dropped once
    // there are hours (3605 gives "1h. 5sg."), but kept below an hour (60 gives "1m. 0sg.").
    // Seconds are always shown.
    const struct {
        qint64 segundos;
        const char* texto;
    } tiempos[] = {
        {0, "0sg."},        {59, "59sg."},      {60, "1m. 0sg."},       {61, "1m. 1sg."},
        {3600, "1h. 0sg."}, {3605, "1h. 5sg."}, {3725, "1h. 2m. 5sg."}, {90061, "25h. 1m. 1sg."}};
    for (const auto& c : tiempos)
        EXPECT_EQ(TextoTiempoEnvio(c.segundos), c.texto) << c.segundos;
}

// 120 recipients: 120 messages of one recipient each, over three SMTP connections, each after
// its own POP3 login (messages 1, 51 and 101).
TEST(EnvioGrupo, CientoVeinteMensajesEnTresConexiones) {
    TServidores s;
    // On a start failure, the SMTP server's output is printed to show why.
    ASSERT_TRUE(s.smtp.Arrancado() && s.pop.Arrancado()) << s.smtp.Salida().toStdString();
    QList<TDestinatarioCorreo> destinatarios;
    for (int i = 1; i <= 120; ++i)
        destinatarios << TDestinatarioCorreo{QString("Persona %1").arg(i),
                                             QString("p%1@ejemplo.es").arg(i)};
    TEnvioGrupo envio(s.Ajustes(), destinatarios);
    QList<int> enviados;
    // The callback runs once per recipient, and p.Enviados is the running count, so its last value
    // equals the total.
    envio.Ejecutar([&](const TPasoEnvio& p) {
        EXPECT_TRUE(p.Ok) << p.Indice << ": " << p.Error.toStdString();
        EXPECT_EQ(p.Total, 120);
        enviados << p.Enviados;
    });
    EXPECT_EQ(envio.Enviados(), 120);
    EXPECT_EQ(envio.Erroneos(), 0);
    ASSERT_EQ(enviados.size(), 120);
    EXPECT_EQ(enviados.last(), 120);
    EXPECT_TRUE(envio.Tiempo().endsWith("sg."));

    const QList<QByteArray> mensajes = s.smtp.Mensajes();
    ASSERT_EQ(mensajes.size(), 120);
    // Each message's envelope holds the sender and exactly one recipient, in the order of the
    // list.
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(s.smtp.Sobre(i),
                  (QStringList{"yo@ejemplo.es", QString("p%1@ejemplo.es").arg(i + 1)}));
    EXPECT_TRUE(mensajes[6].contains("To: \"Persona 7\" <p7@ejemplo.es>\r\n"));
    // Connections at messages 1, 51 and 101 make batches of 50, 50 and 20, each preceded by a POP3
    // login.
    EXPECT_EQ(s.smtp.Conexiones(), 3);
    EXPECT_EQ(s.pop.LoginsCorrectos(), 3);
}

// An invalid address fails without reaching the server; a server that hangs up fails that
// message only: the next one connects again.
TEST(EnvioGrupo, DireccionMalaYConexionPerdidaNoArrastranAlResto) {
    TServidores s;
    ASSERT_TRUE(s.smtp.Arrancado() && s.pop.Arrancado());
    TEnvioGrupo envio(s.Ajustes(),
                      Lista({"a@ejemplo.es", "mala direccion@ejemplo.es", "b@ejemplo.es",
                             "cortar@ejemplo.es", "c@ejemplo.es", "d@ejemplo.es"}));
    QList<bool> ok;
    envio.Ejecutar([&](const TPasoEnvio& p) { ok << p.Ok; });
    EXPECT_EQ(ok, (QList<bool>{true, false, true, false, true, true}));
    EXPECT_EQ(envio.Enviados(), 4);
    EXPECT_EQ(envio.Erroneos(), 2);
    EXPECT_EQ(s.smtp.Mensajes().size(), 4);
    EXPECT_EQ(s.smtp.Conexiones(), 2);
}

// A wrong password or a blank sender fails all three recipients with a non-empty error that never
// contains the password, and nothing reaches the server.
TEST(EnvioGrupo, ClaveMalaOSinRemitenteTodosErroneos) {
    TServidores s;
    ASSERT_TRUE(s.smtp.Arrancado() && s.pop.Arrancado());
    TAjustesEnvio mala = s.Ajustes();
    mala.SMTP.Password = "otra";
    TAjustesEnvio sinRemitente = s.Ajustes();
    // A sender of only spaces counts as no sender.
    sinRemitente.Mensa.DireccionRemitente = " ";
    for (const TAjustesEnvio& a : {mala, sinRemitente}) {
        TEnvioGrupo envio(a, Lista({"a@ejemplo.es", "b@ejemplo.es", "c@ejemplo.es"}));
        QStringList errores;
        envio.Ejecutar([&](const TPasoEnvio& p) { errores << p.Error; });
        EXPECT_EQ(envio.Enviados(), 0);
        EXPECT_EQ(envio.Erroneos(), 3);
        ASSERT_EQ(errores.size(), 3);
        for (const QString& e : errores) {
            EXPECT_FALSE(e.isEmpty());
            EXPECT_FALSE(e.contains("otra"));
        }
    }
    EXPECT_TRUE(s.smtp.Mensajes().isEmpty());
}

// Stopping ends the run after the message being sent.
TEST(EnvioGrupo, PararTrasElMensajeEnCurso) {
    TServidores s;
    ASSERT_TRUE(s.smtp.Arrancado() && s.pop.Arrancado());
    QStringList direcciones;
    for (int i = 1; i <= 30; ++i)
        direcciones << QString("p%1@ejemplo.es").arg(i);
    TEnvioGrupo envio(s.Ajustes(), Lista(direcciones));
    // Parar is called from inside the callback, so the message whose step is reporting still
    // counts. Stopping at index 9 leaves 10 handled, which means indices start at 0. Total still
    // reports all 30.
    envio.Ejecutar([&](const TPasoEnvio& p) {
        if (p.Indice == 9)
            envio.Parar();
    });
    EXPECT_EQ(envio.Enviados() + envio.Erroneos(), 10);
    EXPECT_EQ(envio.Total(), 30);
    EXPECT_EQ(s.smtp.Mensajes().size(), 10);
}

// Two rows are added, read back in the order they were added, then cleared. AGT is "Agenda
// (Grupo)", with "()" even when the group is empty. ENT is "Enviados/Totales (Erroneos Err.)
// Tiempo".
TEST(HistorialCorreo, AnadirListarYBorrar) {
    TDataDBPrueba d;
    THistorialCorreo h(d.bd);
    TFilaMailing f;
    // The date-time is a day number plus a day fraction, and it must come back through
    // FormatoFechaHora exact to the second.
    f.Fecha = EncodeDate(2026, 12, 14) + EncodeTime(10, 30, 0);
    f.Agenda = "PERSONAL";
    f.Grupo = "Amigos";
    f.Sujeto = "Boletín de invierno";
    f.Enviados = 118;
    f.Totales = 120;
    f.Erroneos = 2;
    f.Tiempo = "1m. 4sg.";
    h.Anadir(f);
    f.Agenda = "EMPRESAS";
    f.Grupo.clear();
    f.Enviados = f.Totales = f.Erroneos = 0;
    f.Tiempo = "0sg.";
    h.Anadir(f);
    const QList<TLineaHistorialCorreo> l = h.Lineas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(FormatoFechaHora(l[0].Fecha), "14/12/2026 10:30:00");
    EXPECT_EQ(l[0].AGT, "PERSONAL (Amigos)");
    EXPECT_EQ(l[0].ENT, "118/120 (2 Err.) 1m. 4sg.");
    EXPECT_EQ(l[0].Sujeto, "Boletín de invierno");
    EXPECT_EQ(l[1].AGT, "EMPRESAS ()");
    EXPECT_EQ(l[1].ENT, "0/0 (0 Err.) 0sg.");
    // Reads the stored row directly: the first row added gets ID 1 and keeps GRUPO and Totales as
    // they were given.
    EXPECT_EQ(d.bd.ValorSQL("SELECT GRUPO || '|' || Totales FROM Mailings WHERE ID = 1").toString(),
              "Amigos|120");
    h.Borrar();
    EXPECT_TRUE(h.Lineas().isEmpty());
}
