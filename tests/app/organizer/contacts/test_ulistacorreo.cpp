// The group mailing and history windows, offscreen, against the test mail servers.
#include "Modulos.h"
#include "UAgenda.h"
#include "UListaCorreo.h"
#include "UListaCorreoHistorial.h"
#include "UZentilo.h"
#include "correo_grupo.h"
#include "datos_agenda.h"
#include "esperar.h"
#include "programa_prueba.h"
#include "servidor_guion.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QThread>
#include <QTreeWidget>

namespace {

using prueba::EsperarHasta;

// Per-test fixture. Members are built in declaration order, so the Programa and the test database
// exist before the constructor body runs. The constructor overwrites the global
// ConfigUsuario.TXCorreo, so each Escena replaces the mail settings left by the previous one.
struct Escena {
    // With conServidores false, servidores stays null and the mail settings take two ports from
    // prueba::PuertoLibre. Tests built this way must not dereference servidores, and they may
    // point the ports at their own servers afterwards.
    explicit Escena(bool conServidores = true, bool utf8 = false) {
        if (conServidores) {
            servidores = std::make_unique<TServidores>(utf8);
            ConfigUsuario.TXCorreo =
                CorreoDePrueba(servidores->smtp.Puerto(), servidores->pop.Puerto());
        } else {
            ConfigUsuario.TXCorreo = CorreoDePrueba(prueba::PuertoLibre(), prueba::PuertoLibre());
        }
        // The message file sits in a fresh folder and holds text outside ASCII, so each run reads
        // a real file that the window's existence check accepts.
        fichero = prueba::CarpetaNueva("mensaje") + "/boletin.txt";
        prueba::EscribirFichero(fichero, "Hola, ¿qué tal?\n");
    }
    // A mailing window on the personal book's group, filled and ready to send.
    std::unique_ptr<TFListaCorreo> Ventana(const QString& grupo) {
        // The fields are found by objectName, so renaming them in the window breaks every test.
        // The subject has an accented letter, which is why one test expects an encoded Subject
        // header.
        auto v = std::make_unique<TFListaCorreo>(d.bd, "PERSONAL", grupo);
        v->findChild<QLineEdit*>("SujetoMensaje")->setText("Boletín de invierno");
        v->findChild<QLineEdit*>("FicMensaje")->setText(fichero);
        return v;
    }
    // The history is read from the database on every call, so it shows what a run has already
    // written, including rows written while a window is being closed or destroyed.
    QList<TLineaHistorialCorreo> Historial() { return THistorialCorreo(d.bd).Lineas(); }

    Programa p;
    TDataDBPrueba d;
    std::unique_ptr<TServidores> servidores;
    QString fichero;
};

// Looks a child up by objectName. A missing one records a non-fatal failure that names it, and the
// pointer is returned as found. T defaults to QWidget for checks that only need visibility.
template <class T = QWidget> T* C(QWidget* v, const char* nombre) {
    T* w = v->findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
}

QString Texto(QWidget* v, const char* nombre) {
    return C<QLabel>(v, nombre)->text();
}

void Enviar(QWidget* v) {
    C<QAbstractButton>(v, "BotonEnviar")->click();
}

// The idle state: Enviar shown and Abortar hidden. Tests poll this through EsperarHasta to know
// that a run, including its stopping, has ended.
bool EnviarVisible(QWidget* v) {
    return !C(v, "BotonEnviar")->isHidden() && C(v, "BotonAbortar")->isHidden();
}

} // namespace

// Each missing piece gets its warning, the focus where it is missing, and no run.
TEST(VentanaListaCorreo, AvisosAntesDeEnviar) {
    // No servers are needed, because every case must be refused before any connection is tried.
    Escena e(false);
    // Each case holds whether the SMTP server is kept, the subject and file to type, the single
    // expected warning, and the objectName that must end with focus (null when no field is to
    // blame).
    const struct {
        bool servidor;
        const char* sujeto;
        QString fichero;
        const char* aviso;
        const char* foco;
    } casos[] = {
        {false, "Hola", e.fichero,
         "Deberá definir un Servidor de correo SMTP, Usuario y Password si son necesarios, para "
         "el envío del correo.",
         nullptr},
        {true, "   ", e.fichero, "Debe indicar el Sujeto del mensaje.", "SujetoMensaje"},
        {true, "Hola", "  ", "Debe indicar un fichero de mensaje a enviar.", "FicMensaje"},
        {true, "Hola", e.fichero + ".no",
         "No existe el fichero indicado, indique un fichero que exista.", "FicMensaje"},
    };
    // The group gets two contacts, so an empty group cannot be the reason a run does not start.
    EscribirContactos(e.d.bd, TLibro::Personal, Personas(2, "Amigos"));
    // The settings are saved and restored on every pass, because the first case blanks the SMTP
    // server. A single space counts as missing, as does a subject of three spaces.
    const TXCorreo correo = ConfigUsuario.TXCorreo;
    for (const auto& c : casos) {
        ConfigUsuario.TXCorreo = correo;
        if (!c.servidor)
            ConfigUsuario.TXCorreo.ServidorSMTP = " ";
        auto v = e.Ventana("Amigos");
        C<QLineEdit>(v.get(), "SujetoMensaje")->setText(c.sujeto);
        C<QLineEdit>(v.get(), "FicMensaje")->setText(c.fichero);
        // Clearing the prompter first lets each case check that exactly one warning was shown.
        e.p.prompter->Mostrados.clear();
        Enviar(v.get());
        EXPECT_EQ(e.p.prompter->Mostrados, QStringList{c.aviso});
        if (c.foco) {
            ASSERT_NE(v->focusWidget(), nullptr) << c.aviso;
            EXPECT_EQ(v->focusWidget()->objectName(), c.foco);
        }
        EXPECT_FALSE(v->Enviando());
        EXPECT_TRUE(EnviarVisible(v.get()));
    }
    // Refused attempts leave no history row.
    EXPECT_TRUE(e.Historial().isEmpty());
}

// The whole group: 120 plain-text messages in three connections, the progress and the history.
TEST(VentanaListaCorreo, CientoVeinteEnviosYSuHistorial) {
    Escena e;
    ASSERT_TRUE(e.servidores->smtp.Arrancado() && e.servidores->pop.Arrancado());
    EscribirContactos(e.d.bd, TLibro::Personal, Personas(120, "Clientes"));
    // A contact in another group must not be mailed; the server later holds exactly 120 messages.
    EscribirContactos(e.d.bd, TLibro::Personal, {{"Otros", "Fuera, Ana", "ana@ejemplo.es", ""}});
    auto v = e.Ventana("Clientes");
    EXPECT_EQ(v->windowTitle(), "Envío de Correos (Mailings)");
    EXPECT_EQ(Texto(v.get(), "EtiAgenda"), "PERSONAL");
    EXPECT_EQ(Texto(v.get(), "EtiGrupo"), "Clientes");
    // The "send to all groups" box stays hidden for a named group; only the _TODOS window shows
    // it.
    EXPECT_TRUE(C(v.get(), "EnviarTodos")->isHidden());
    EXPECT_TRUE(C(v.get(), "BotonAbortar")->isHidden());

    Enviar(v.get());
    // The buttons swap as soon as the click returns, before any message has gone out.
    EXPECT_FALSE(EnviarVisible(v.get()));
    ASSERT_TRUE(EsperarHasta([&] { return EnviarVisible(v.get()); }));
    EXPECT_FALSE(v->Enviando());
    EXPECT_TRUE(e.p.prompter->Mostrados.isEmpty())
        << e.p.prompter->Mostrados.join('|').toStdString();
    EXPECT_EQ(Texto(v.get(), "EtiEnviados"), "120 de 120");
    EXPECT_EQ(Texto(v.get(), "EtiErroneos"), "0");
    EXPECT_TRUE(Texto(v.get(), "EtiTiempo").endsWith("sg."));
    auto* barra = C<QProgressBar>(v.get(), "Barra");
    EXPECT_EQ(barra->maximum(), 120);
    EXPECT_EQ(barra->value(), 120);
    auto* log = C<QListWidget>(v.get(), "ListLog");
    // Each log line is the name, two spaces, then the address in parentheses. The current row
    // follows the last recipient.
    ASSERT_EQ(log->count(), 120);
    EXPECT_EQ(log->item(0)->text(), "Persona 1  (p1@ejemplo.es)");
    EXPECT_EQ(log->currentRow(), 119);
    // Qt::UserRole holds whether that recipient's message was accepted.
    for (int i = 0; i < log->count(); ++i)
        EXPECT_TRUE(log->item(i)->data(Qt::UserRole).toBool()) << i;

    const TServidores& s = *e.servidores;
    const QList<QByteArray> mensajes = s.smtp.Mensajes();
    ASSERT_EQ(mensajes.size(), 120);
    // Each envelope has two entries, and other tests read the recipient at index 1. One recipient
    // per message means no message is shared by several contacts.
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(s.smtp.Sobre(i).size(), 2) << "un solo destinatario";
    EXPECT_TRUE(mensajes[0].contains("Content-Type: text/plain"));
    EXPECT_TRUE(mensajes[0].contains("Subject: =?UTF-8?B?"));
    // Three SMTP connections and three POP3 logins for 120 messages: the run neither reuses a
    // single connection nor opens one per message.
    EXPECT_EQ(s.smtp.Conexiones(), 3);
    EXPECT_EQ(s.pop.LoginsCorrectos(), 3);

    const QList<TLineaHistorialCorreo> h = e.Historial();
    ASSERT_EQ(h.size(), 1);
    // AGT is the book followed by the group in parentheses.
    EXPECT_EQ(h[0].AGT, "PERSONAL (Clientes)");
    EXPECT_TRUE(h[0].ENT.startsWith("120/120 (0 Err.) ")) << h[0].ENT.toStdString();
    // ENT is "sent/total (errors Err.) " followed by the same text as the time label, so both come
    // from one value.
    EXPECT_EQ(h[0].ENT, "120/120 (0 Err.) " + Texto(v.get(), "EtiTiempo"));
    EXPECT_EQ(h[0].Sujeto, "Boletín de invierno");
}

// Abortar ends the run; Enviar comes back only once the worker has ended. Closing the window
// during a run stops it and still writes its row.
TEST(VentanaListaCorreo, AbortarYCerrarDuranteElEnvio) {
    Escena e;
    ASSERT_TRUE(e.servidores->smtp.Arrancado() && e.servidores->pop.Arrancado());
    EscribirContactos(e.d.bd, TLibro::Personal, Personas(120, "Clientes"));
    auto v = e.Ventana("Clientes");
    Enviar(v.get());
    // Abortar is clicked at once, while the worker is still early in its run.
    C<QAbstractButton>(v.get(), "BotonAbortar")->click();
    // While the worker is finishing, Enviar stays hidden and Abortar is disabled. EnviarVisible is
    // false in this state, so the wait below only ends when the worker has truly stopped.
    EXPECT_TRUE(C(v.get(), "BotonEnviar")->isHidden());
    EXPECT_FALSE(C(v.get(), "BotonAbortar")->isEnabled());
    ASSERT_TRUE(EsperarHasta([&] { return EnviarVisible(v.get()); }));
    EXPECT_FALSE(v->Enviando());
    QList<TLineaHistorialCorreo> h = e.Historial();
    ASSERT_EQ(h.size(), 1);
    int enviados = 0, totales = 0, erroneos = 0;
    // The three leading numbers of ENT are parsed: sent, total and errors.
    ASSERT_EQ(
        std::sscanf(h[0].ENT.toLatin1().constData(), "%d/%d (%d", &enviados, &totales, &erroneos),
        3)
        << h[0].ENT.toStdString();
    EXPECT_EQ(totales, 120);
    // Sent plus failed below 120 shows the run stopped before reaching every contact.
    EXPECT_LT(enviados + erroneos, 120);

    Enviar(v.get());
    // The second run is live when reject() is called. reject() stops it before returning, so
    // Enviando is already false.
    EXPECT_TRUE(v->Enviando());
    v->reject();
    EXPECT_FALSE(v->Enviando());
    // Destroying the window must not lose the second run's row: two rows are expected afterwards.
    v.reset();
    h = e.Historial();
    ASSERT_EQ(h.size(), 2);
    EXPECT_NE(h[1].ENT.indexOf("/120 ("), -1) << h[1].ENT.toStdString();
}

// Against servers that accept and never answer, Abortar gives Enviar back within a second,
// not at the end of the stalled dialogue, and the run's row is written.
TEST(VentanaListaCorreo, AbortarCortaUnServidorQueNoResponde) {
    Escena e(false);
    // Scripted servers replace the free ports, so connections are accepted but the dialogue
    // stalls.
    prueba::TServidorGuion smtp, pop;
    ConfigUsuario.TXCorreo.PuertoSMTP = smtp.Puerto();
    ConfigUsuario.TXCorreo.PuertoPOP3 = pop.Puerto();
    EscribirContactos(e.d.bd, TLibro::Personal, Personas(3, "Clientes"));
    auto v = e.Ventana("Clientes");
    Enviar(v.get());
    // Waits up to 5 s for the worker to reach either server.
    ASSERT_TRUE(EsperarHasta([&] { return pop.Conexiones() + smtp.Conexiones() > 0; }, 5000));
    // The extra 300 ms puts the worker inside a read that will not return by itself.
    QThread::msleep(300);
    QElapsedTimer reloj;
    reloj.start();
    C<QAbstractButton>(v.get(), "BotonAbortar")->click();
    ASSERT_TRUE(EsperarHasta([&] { return EnviarVisible(v.get()); }, 5000));
    // Under 1000 ms shows Abortar cuts the blocked read instead of waiting for a timeout.
    EXPECT_LT(reloj.elapsed(), 1000);
    const QList<TLineaHistorialCorreo> h = e.Historial();
    ASSERT_EQ(h.size(), 1);
    // A stalled recipient is neither sent nor failed: the row reads 0 of 3 with no errors, and no
    // log line is added.
    EXPECT_TRUE(h[0].ENT.startsWith("0/3 (0 Err.) ")) << h[0].ENT.toStdString();
    EXPECT_EQ(C<QListWidget>(v.get(), "ListLog")->count(), 0);
}

// Stopping a run is no failure: the message in flight is either sent and counted, or left
// unmarked. However the user stops it, the counts, the lines and the history agree with what
// the server received, with no error.
TEST(VentanaListaCorreo, PararNoCuentaElMensajeEnCursoComoFallido) {
    enum class Como { Abortar, Escape, Cerrar };
    // The same run is stopped in each of the three ways, each with a fresh fixture.
    for (const Como como : {Como::Abortar, Como::Escape, Como::Cerrar}) {
        SCOPED_TRACE(int(como));
        Escena e;
        ASSERT_TRUE(e.servidores->smtp.Arrancado() && e.servidores->pop.Arrancado());
        QList<TContactoPrueba> lentos;
        // Thirty recipients, so the run cannot finish during the waits below.
        for (int i = 1; i <= 30; ++i)
            lentos << TContactoPrueba{"Clientes",
                                      QStringLiteral("Persona %1").arg(i),
                                      QStringLiteral("lento%1@ejemplo.es").arg(i),
                                      {}};
        EscribirContactos(e.d.bd, TLibro::Personal, lentos);
        auto v = e.Ventana("Clientes");
        v->show();
        Enviar(v.get());
        // Well inside the dialogue of a message: the server takes 0.3 s to accept each one.
        ASSERT_TRUE(EsperarHasta([&] { return e.servidores->smtp.Mensajes().size() >= 2; }));
        // 100 ms more puts the stop in the middle of a message's dialogue.
        QThread::msleep(100);
        if (como == Como::Abortar) {
            C<QAbstractButton>(v.get(), "BotonAbortar")->click();
            ASSERT_TRUE(EsperarHasta([&] { return EnviarVisible(v.get()); }));
        } else if (como == Como::Escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Escape, sent as a real key event, must close the window and stop the run before
            // sendEvent returns.
            QApplication::sendEvent(v.get(), &escape);
            EXPECT_FALSE(v->Enviando());
            EXPECT_FALSE(v->isVisible());
        } else {
            v->close();
            EXPECT_FALSE(v->Enviando());
        }
        // The server count is read after the stop has completed, so it is final. History, labels
        // and log must all match it exactly, with zero errors.
        const int recibidos = int(e.servidores->smtp.Mensajes().size());
        EXPECT_LT(recibidos, 30);
        const QList<TLineaHistorialCorreo> h = e.Historial();
        ASSERT_EQ(h.size(), 1);
        EXPECT_TRUE(h[0].ENT.startsWith(QString("%1/30 (0 Err.) ").arg(recibidos)))
            << h[0].ENT.toStdString() << " recibidos " << recibidos;
        // Only the Abortar case checks the labels and log lines; the other two cases check the
        // history alone.
        if (como == Como::Abortar) {
            EXPECT_EQ(Texto(v.get(), "EtiErroneos"), "0");
            EXPECT_EQ(Texto(v.get(), "EtiEnviados"), QString("%1 de 30").arg(recibidos));
            auto* log = C<QListWidget>(v.get(), "ListLog");
            ASSERT_EQ(log->count(), recibidos);
            for (int i = 0; i < log->count(); ++i)
                EXPECT_TRUE(log->item(i)->data(Qt::UserRole).toBool()) << i;
        }
    }
}

// A mailbox with letters outside ASCII goes out as UTF-8 to a server that offers SMTPUTF8;
// any other server never gets it, and the recipient counts as failed with the reason.
TEST(VentanaListaCorreo, DireccionesConEnesSoloAUnServidorQueLasAdmite) {
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8);
        // utf8 selects whether the test SMTP server offers SMTPUTF8.
        Escena e(true, utf8);
        ASSERT_TRUE(e.servidores->smtp.Arrancado() && e.servidores->pop.Arrancado());
        EscribirContactos(e.d.bd, TLibro::Personal,
                          {{"Amigos", "Gil, Ana", "ana@ejemplo.es", ""},
                           {"Amigos", "Ñandú", "Ñandu@ejemplo.es", ""},
                           {"Amigos", "Rey, Teo", "teo@ejemplo.es", ""}});
        auto v = e.Ventana("Amigos");
        Enviar(v.get());
        ASSERT_TRUE(EsperarHasta([&] { return EnviarVisible(v.get()); }));
        const QList<QByteArray> mensajes = e.servidores->smtp.Mensajes();
        QStringList destinos;
        for (int i = 0; i < mensajes.size(); ++i) {
            // Index 1 of each envelope is the recipient, so destinos lists who actually reached
            // the server, in order.
            destinos << e.servidores->smtp.Sobre(i).value(1);
            EXPECT_FALSE(mensajes[i].contains('\xD1')) << "Latin-1 en el mensaje";
        }
        auto* log = C<QListWidget>(v.get(), "ListLog");
        // All three recipients get a log line, whether or not their message went out.
        ASSERT_EQ(log->count(), 3);
        const QList<TLineaHistorialCorreo> h = e.Historial();
        ASSERT_EQ(h.size(), 1);
        if (utf8) {
            EXPECT_EQ(destinos,
                      (QStringList{"ana@ejemplo.es", "Ñandu@ejemplo.es", "teo@ejemplo.es"}));
            // Message 1 is the second contact's, so the mailbox travels unchanged in the message
            // itself.
            EXPECT_TRUE(mensajes[1].contains("<Ñandu@ejemplo.es>"));
            EXPECT_TRUE(h[0].ENT.startsWith("3/3 (0 Err.) ")) << h[0].ENT.toStdString();
        } else {
            // Without SMTPUTF8, the second recipient never reaches the server. Its line is marked
            // failed with a tooltip naming SMTPUTF8, and it counts as the single error in the
            // label and the history.
            EXPECT_EQ(destinos, (QStringList{"ana@ejemplo.es", "teo@ejemplo.es"}));
            EXPECT_FALSE(log->item(1)->data(Qt::UserRole).toBool());
            EXPECT_TRUE(log->item(1)->toolTip().contains("SMTPUTF8"))
                << log->item(1)->toolTip().toStdString();
            EXPECT_EQ(Texto(v.get(), "EtiErroneos"), "1");
            EXPECT_TRUE(h[0].ENT.startsWith("2/3 (1 Err.) ")) << h[0].ENT.toStdString();
        }
    }
}

// Real servers that offer no TLS (aiosmtpd, dovecot) never get the account's password: with
// the allowance for this computer off, no POP3 login and no message gets through, and every
// line of the run says why in Spanish.
TEST(VentanaListaCorreo, SinTLSNoSeEnviaLaClave) {
    Escena e;
    ASSERT_TRUE(e.servidores->smtp.Arrancado() && e.servidores->pop.Arrancado());
    EscribirContactos(e.d.bd, TLibro::Personal, Personas(3, "Clientes"));
    // As for a server of this computer the tests have not named.
    PermitirClaroEnPuertoLocal(e.servidores->smtp.Puerto(), false);
    PermitirClaroEnPuertoLocal(e.servidores->pop.Puerto(), false);
    auto v = e.Ventana("Clientes");
    Enviar(v.get());
    // The run still ends by itself even though every recipient fails.
    const bool fin = EsperarHasta([&] { return EnviarVisible(v.get()); });
    ASSERT_TRUE(fin);
    EXPECT_EQ(e.servidores->pop.LoginsCorrectos(), 0);
    EXPECT_TRUE(e.servidores->smtp.Mensajes().isEmpty());
    EXPECT_EQ(Texto(v.get(), "EtiErroneos"), "3");
    auto* log = C<QListWidget>(v.get(), "ListLog");
    ASSERT_EQ(log->count(), 3);
    // Each of the three lines carries the same Spanish reason at the start of its tooltip.
    for (int i = 0; i < log->count(); ++i)
        EXPECT_TRUE(log->item(i)->toolTip().startsWith(
            "El servidor no ofrece conexión cifrada (TLS): la contraseña no se envía sin cifrar."))
            << log->item(i)->toolTip().toStdString();
}

// "_TODOS" sends nothing until the box is ticked, then mails every group; a group without
// addresses still leaves a row of 0 of 0 and the progress as it was.
TEST(VentanaListaCorreo, TodosLosGruposYGrupoSinDirecciones) {
    Escena e;
    ASSERT_TRUE(e.servidores->smtp.Arrancado() && e.servidores->pop.Arrancado());
    // One contact has its address only in the later address field, and one has no address at all.
    EscribirContactos(e.d.bd, TLibro::Personal,
                      {{"Amigos", "Gil, Ana", "ana@ejemplo.es", ""},
                       {"Trabajo", "Rey, Teo", "", "teo@ejemplo.es"},
                       {"Vacio", "Paz, Luis", "", ""}});
    auto todos = e.Ventana(GrupoTodos);
    auto* confirmar = C<QCheckBox>(todos.get(), "EnviarTodos");
    EXPECT_FALSE(confirmar->isHidden());
    // With the box unticked, the click starts no run and writes no row.
    Enviar(todos.get());
    EXPECT_FALSE(todos->Enviando());
    EXPECT_TRUE(e.Historial().isEmpty());
    confirmar->setChecked(true);
    Enviar(todos.get());
    ASSERT_TRUE(EsperarHasta([&] { return EnviarVisible(todos.get()); }));
    // Two messages: the group without addresses adds none, and the address taken from the later
    // field is used, as the second envelope shows.
    EXPECT_EQ(e.servidores->smtp.Mensajes().size(), 2);
    EXPECT_EQ(e.servidores->smtp.Sobre(1).value(1), "teo@ejemplo.es");

    auto vacio = e.Ventana("Vacio");
    Enviar(vacio.get());
    ASSERT_TRUE(EsperarHasta([&] { return EnviarVisible(vacio.get()); }));
    // An empty group still completes a run: 0 of 0, the time label left at "0", and no log lines.
    EXPECT_EQ(Texto(vacio.get(), "EtiEnviados"), "0 de 0");
    EXPECT_EQ(Texto(vacio.get(), "EtiTiempo"), "0");
    EXPECT_EQ(C<QListWidget>(vacio.get(), "ListLog")->count(), 0);

    const QList<TLineaHistorialCorreo> h = e.Historial();
    ASSERT_EQ(h.size(), 2);
    // The all-groups row shows empty parentheses instead of a group name. The empty group's row is
    // exactly "0/0 (0 Err.) 0sg.".
    EXPECT_EQ(h[0].AGT, "PERSONAL ()");
    EXPECT_TRUE(h[0].ENT.startsWith("2/2 (0 Err.) "));
    EXPECT_EQ(h[1].AGT, "PERSONAL (Vacio)");
    EXPECT_EQ(h[1].ENT, "0/0 (0 Err.) 0sg.");
}

// A book that cannot be read starts no run; a history that cannot be written is said, and
// Enviar comes back all the same.
TEST(VentanaListaCorreo, FallosDeLaBaseDeDatos) {
    Escena e(false);
    // Dropping the personal book's table makes reading the group fail.
    e.d.bd.ExecSQL("DROP TABLE AGPersonal");
    auto v = e.Ventana("Amigos");
    Enviar(v.get());
    ASSERT_EQ(e.p.prompter->Mostrados.size(), 1);
    // The message starts with a fixed sentence and \r\n; the text after it is not checked.
    EXPECT_TRUE(e.p.prompter->Mostrados[0].startsWith(
        "No se han podido leer los contactos del grupo.\r\n"));
    EXPECT_FALSE(v->Enviando());
    EXPECT_TRUE(EnviarVisible(v.get()));
    // The busy cursor must not be left overridden after the failed start.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(e.Historial().isEmpty());

    // The EMPRESAS book is read without error, so this run reaches the history write. The Mailings
    // table is dropped only after the window is built.
    auto empresas = std::make_unique<TFListaCorreo>(e.d.bd, "EMPRESAS", "Clientes");
    C<QLineEdit>(empresas.get(), "SujetoMensaje")->setText("Hola");
    C<QLineEdit>(empresas.get(), "FicMensaje")->setText(e.fichero);
    e.d.bd.ExecSQL("DROP TABLE Mailings");
    e.p.prompter->Mostrados.clear();
    Enviar(empresas.get());
    ASSERT_TRUE(EsperarHasta([&] { return EnviarVisible(empresas.get()); }));
    // The failed write is reported once, and Enviar still comes back.
    ASSERT_EQ(e.p.prompter->Mostrados.size(), 1);
    EXPECT_TRUE(e.p.prompter->Mostrados[0].startsWith(
        "No se ha podido guardar el envío en el historial.\r\n"));
}

// The history lists every run and is cleared only when the user says Yes.
TEST(VentanaListaCorreoHistorial, ListaYBorraTrasPreguntar) {
    Escena e(false);
    TFilaMailing f;
    // The list shows only the date part, in dd/MM/yyyy form.
    f.Fecha = EncodeDate(2026, 12, 1) + EncodeTime(9, 0, 0);
    f.Agenda = "PERSONAL";
    f.Grupo = "Amigos";
    f.Sujeto = "Navidad";
    // The error count is left unset and displays as 0 Err.
    f.Enviados = f.Totales = 3;
    f.Tiempo = "2sg.";
    // Both rows are written straight through THistorialCorreo, with no mailing run.
    THistorialCorreo(e.d.bd).Anadir(f);
    f.Sujeto = "Año nuevo";
    THistorialCorreo(e.d.bd).Anadir(f);

    // Opened from the mailing window's button.
    auto envio = e.Ventana("Amigos");
    QStringList lineas;
    // The returned flag turns true once a window with this objectName opens. The callback reads
    // the tree's first four columns for each row and then the counter label; the rows appear in
    // the order they were added.
    auto hallada = prueba::AlAbrirse("FListaCorreoHistorial", [&](QWidget* w) {
        auto* lista = w->findChild<QTreeWidget*>("Lista");
        for (int i = 0; lista && i < lista->topLevelItemCount(); ++i) {
            QStringList columnas;
            for (int c = 0; c < 4; ++c)
                columnas << lista->topLevelItem(i)->text(c);
            lineas << columnas.join('|');
        }
        lineas << w->findChild<QLabel*>("EtiContador")->text();
    });
    C<QAbstractButton>(envio.get(), "BotonHistorial")->click();
    EXPECT_TRUE(*hallada);
    EXPECT_EQ(lineas, (QStringList{"01/12/2026|PERSONAL (Amigos)|3/3 (0 Err.) 2sg.|Navidad",
                                   "01/12/2026|PERSONAL (Amigos)|3/3 (0 Err.) 2sg.|Año nuevo",
                                   " 2 Envíos."}));

    TFListaCorreoHistorial v(e.d.bd);
    EXPECT_EQ(v.windowTitle(), "Historial de envios.");
    // Answers are used in order: No for the direct slot call, then Yes for the button click.
    e.p.prompter->Respuestas = {TRespuesta::No, TRespuesta::Si};
    // After No, both the database and the list still hold two rows.
    v.BotonBorrarHistorialClick();
    EXPECT_EQ(e.Historial().size(), 2);
    EXPECT_EQ(C<QTreeWidget>(&v, "Lista")->topLevelItemCount(), 2);
    C<QAbstractButton>(&v, "BotonBorrarHistorial")->click();
    // The question is asked on each attempt, and only the Yes clears the database, the list and
    // the counter.
    EXPECT_EQ(e.p.prompter->Mostrados, (QStringList{"¿Desea borrar el Historial de envíos?",
                                                    "¿Desea borrar el Historial de envíos?"}));
    EXPECT_TRUE(e.Historial().isEmpty());
    EXPECT_EQ(C<QTreeWidget>(&v, "Lista")->topLevelItemCount(), 0);
    EXPECT_EQ(Texto(&v, "EtiContador"), " 0 Envíos.");
}

// The real program: the contacts window's mailing button opens the mailing window on its book
// and group when the computer is online, and says so when it is not.
TEST(ProgramaAgenda, ElBotonMailingAbreFListaCorreo) {
    // The real program, with its modules registered, so the main window's buttons open the actual
    // windows.
    Programa p(true);
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    for (const bool enLinea : {true, false}) {
        p.prompter->Mostrados.clear();
        QStringList vista;
        std::shared_ptr<bool> lista;
        // The nested callbacks run while the contacts window is open. They replace its connection
        // check with the loop's value, register the watcher for the mailing window, then press
        // Mailing.
        auto agenda = prueba::AlAbrirse("FAgenda", [&](QWidget* w) {
            static_cast<TFAgenda*>(w)->ComprobarConexion = [enLinea] { return enLinea; };
            lista = prueba::AlAbrirse("FListaCorreo", [&](QWidget* l) {
                vista << l->findChild<QLabel*>("EtiAgenda")->text()
                      << l->findChild<QLabel*>("EtiGrupo")->text();
            });
            w->findChild<QAbstractButton*>("BotonMailing")->click();
        });
        v.MenuPrincipalBotones(v.findChild<QWidget*>("BotonAgenda"));
        EXPECT_TRUE(*agenda);
        if (enLinea) {
            EXPECT_TRUE(*lista);
            // Opened from the contacts window, the mailing window is on PERSONAL and _TODOS.
            EXPECT_EQ(vista, (QStringList{"PERSONAL", "_TODOS"}));
            EXPECT_TRUE(p.prompter->Mostrados.isEmpty());
        } else {
            EXPECT_TRUE(vista.isEmpty());
            // Offline, no mailing window opens and MsgSinConexion is shown instead.
            EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgSinConexion});
        }
    }
    // Closes the main window when both passes are done.
    v.Terminar(false);
}
