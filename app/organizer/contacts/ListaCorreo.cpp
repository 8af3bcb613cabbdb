/*
 * Builds the recipient list of a group mailing from a book's contacts table, formats the texts the
 * mailing window shows, sends the messages and keeps the history of runs. TEnvioGrupo::Ejecutar
 * walks destinatarios_ in order and reports each recipient to alPaso. Parar and Cortar only set
 * atomics that the loop, and the SMTP and POP3 progress callback, read between steps.
 * THistorialCorreo stores each finished run in Mailings with its AGT and ENT texts already
 * composed, so Lineas reads them back as they are.
 */
#include "ListaCorreo.h"

#include "vdrvdb.h"

#include <QElapsedTimer>

namespace {

const QString kMailings = QStringLiteral("Mailings");

// Reads a column, named in Latin-1, as text from the table's current row.
QString Columna(TVDBTable& t, const char* nombre) {
    return t.FieldByName(QLatin1String(nombre)).AsString();
}

} // namespace

QList<TDestinatarioCorreo> DestinatariosCorreo(TVDBDatabase& bd, TLibro libro,
                                               const QString& grupo) {
    QList<TDestinatarioCorreo> r;
    TVDBTable t(&bd, TablasLibro(libro).Contactos);
    // An empty grupo sets no filter, so every contact of the book is walked.
    if (!grupo.isEmpty())
        t.SetFiltro({{QStringLiteral("GRUPO"), QStringLiteral("="), grupo}});
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        // The display name comes from a different column in each book; a company never falls back
        // to a second address.
        const QString nombre = Columna(t, libro == TLibro::Personal ? "NOMAPEL" : "ORGANIZACION");
        QString direccion = Columna(t, "EMAIL").trimmed();
        if (libro == TLibro::Personal && direccion.isEmpty())
            direccion = Columna(t, "EMAIL2").trimmed();
        // The name is checked trimmed but stored as read, so a name with surrounding blanks keeps
        // them in the recipient.
        if (!nombre.trimmed().isEmpty() && !direccion.isEmpty())
            r << TDestinatarioCorreo{nombre, direccion};
    }
    return r;
}

QString AvisoDireccionesNoAscii(const QStringList& direcciones) {
    QStringList raras;
    for (const QString& d : direcciones)
        if (DireccionNoAscii(d))
            raras << QStringLiteral("«") + d.trimmed() + QStringLiteral("»");
    if (raras.isEmpty())
        return {};
    // One odd address gives "La dirección «a» lleva…", two give "Las direcciones «a», «b»
    // llevan…".
    return (raras.size() == 1 ? QStringLiteral("La dirección %1 lleva")
                              : QStringLiteral("Las direcciones %1 llevan"))
               .arg(raras.join(QStringLiteral(", "))) +
           QStringLiteral(" letras acentuadas o eñes: sólo la aceptan los servidores de correo que "
                          "admiten SMTPUTF8; con los demás, su envío fallará.");
}

bool MensajeEsHtml(const QString& fichero) {
    // This is a substring test after upper-casing, so "notas.txt.html" also counts as plain text,
    // and "Carta.Txt" does too.
    return !fichero.trimmed().toUpper().contains(QStringLiteral(".TXT"));
}

QString TextoTiempoEnvio(qint64 segundos) {
    // For example, 3725 s gives horas 1, minutos 62 % 60 = 2 and 5 left over: "1h. 2m. 5sg.". Zero
    // hours or minutes are left out, but the seconds always appear, so 0 gives "0sg." and 3605
    // gives "1h. 5sg.".
    const qint64 horas = segundos / 3600;
    const qint64 minutos = segundos / 60 % 60;
    QString r;
    if (horas != 0)
        r += QString::number(horas) + QStringLiteral("h. ");
    if (minutos != 0)
        r += QString::number(minutos) + QStringLiteral("m. ");
    return r + QString::number(segundos % 60) + QStringLiteral("sg.");
}

TAjustesEnvio AjustesEnvio(const TXCorreo& correo, const QString& nombreRemitente) {
    TAjustesEnvio a;
    a.SMTP.Host = correo.ServidorSMTP.trimmed();
    a.SMTP.Puerto = correo.PuertoSMTP;
    a.SMTP.Autenticar = correo.SMTPAutenticacion;
    a.SMTP.Usuario = correo.UsuarioSMTP;
    a.SMTP.Password = correo.PasswordSMTP;
    a.POP.Host = correo.ServidorPOP3.trimmed();
    a.POP.Puerto = correo.PuertoPOP3;
    a.POP.Usuario = correo.UsuarioPOP3;
    a.POP.Password = correo.PasswordPOP3;
    // The sender address is the POP3 account's address. The name is filled only when the settings
    // ask for it, and stays empty otherwise.
    a.Mensa.DireccionRemitente = correo.EmailPOP3.trimmed();
    if (correo.IncluirNombre)
        a.Mensa.NombreRemitente = nombreRemitente;
    return a;
}

TEnvioGrupo::TEnvioGrupo(TAjustesEnvio ajustes, QList<TDestinatarioCorreo> destinatarios)
    : ajustes_(std::move(ajustes)), destinatarios_(std::move(destinatarios)) {}

void TEnvioGrupo::Ejecutar(const std::function<void(const TPasoEnvio&)>& alPaso) {
    QElapsedTimer reloj;
    reloj.start();
    // Counters, the time text and the finished flag are reset at each call.
    enviados_ = erroneos_ = 0;
    tiempo_.clear();
    terminado_ = false;
    // The same callback is handed to the SMTP session and to the POP3 count, so a Cortar stops
    // whichever dialogue is running.
    const TProgresoCorreo seguir = [this] { return !cortar_; };
    TSesionSMTP smtp(ajustes_.SMTP, seguir, &corte_);
    TMensajeMIME m = ajustes_.Mensa;
    // "...." is no address: without a sender every message fails before the server.
    if (m.DireccionRemitente.trimmed().isEmpty())
        m.DireccionRemitente = QStringLiteral("....");
    for (int i = 0; i < destinatarios_.size() && !parar_; ++i) {
        bool intentado = false;
        QString errorConexion;
        // A reconnect happens at i = 0, 50, 100 and so on. intentado keeps a failed reconnect from
        // being tried twice for the same recipient.
        if (i % kMensajesPorConexion == 0) {
            // Servers that relay only after a POP3 login want it again now and then.
            smtp.Desconectar();
            if (!ajustes_.POP.Host.trimmed().isEmpty())
                ContarPOP3(ajustes_.POP, nullptr, seguir, nullptr, &corte_);
            smtp.Conectar(&errorConexion);
            intentado = true;
        }
        const TDestinatarioCorreo& d = destinatarios_[i];
        TPasoEnvio paso;
        paso.Indice = i;
        if (!DireccionCorreoValida(d.Direccion)) {
            paso.Error = QStringLiteral("La dirección de correo no es válida: ") + d.Direccion;
        } else {
            // A connection lost in the middle of a block is tried again once, here, for the
            // current recipient.
            if (!smtp.Conectado() && !intentado)
                smtp.Conectar(&errorConexion);
            m.Para = QStringList{d.Direccion};
            m.NombresPara = QStringList{d.Nombre};
            // Enviar runs only when the session is connected, so an unconnected step fails with
            // the connection's error.
            paso.Ok = smtp.Conectado() && smtp.Enviar(m, &paso.Error);
            if (!paso.Ok && paso.Error.isEmpty())
                paso.Error = errorConexion;
            if (!paso.Ok)
                paso.Detalle = smtp.Detalle();
        }
        // A dialogue cut by Abortar is no failure of the recipient: it is left unmarked.
        if (!paso.Ok && cortar_)
            break;
        // Exactly one of the two counters grows for each recipient that is reported.
        ++(paso.Ok ? enviados_ : erroneos_);
        // Milliseconds become whole seconds, truncated: 1999 ms shows as "1sg.".
        paso.Tiempo = tiempo_ = TextoTiempoEnvio(reloj.elapsed() / 1000);
        paso.Enviados = enviados_;
        paso.Erroneos = erroneos_;
        paso.Total = Total();
        if (alPaso)
            alPaso(paso);
    }
    // The run's time is the one the window showed last; a run of nobody took no time.
    if (tiempo_.isEmpty())
        tiempo_ = TextoTiempoEnvio(reloj.elapsed() / 1000);
    smtp.Desconectar();
    terminado_ = true;
}

QString TFilaMailing::AGT() const {
    // For example, Agenda "PERSONAL" and Grupo "Amigos" give "PERSONAL (Amigos)". An empty group
    // gives "PERSONAL ()".
    return Agenda + QStringLiteral(" (") + Grupo + QLatin1Char(')');
}

QString TFilaMailing::ENT() const {
    // Enviados 118, Totales 120, Erroneos 2 and Tiempo "1m. 4sg." give "118/120 (2 Err.) 1m.
    // 4sg.".
    return QString::number(Enviados) + QLatin1Char('/') + QString::number(Totales) +
           QStringLiteral(" (") + QString::number(Erroneos) + QStringLiteral(" Err.) ") + Tiempo;
}

void THistorialCorreo::Anadir(const TFilaMailing& fila) {
    // Commit is the last step, so the new row is kept only once Post and Close have returned.
    TTransaccionVdr tr(bd_);
    TVDBTable t(&bd_, kMailings);
    t.Open();
    t.Append();
    t.SetValue(QStringLiteral("Fecha"), fila.Fecha);
    t.SetValue(QStringLiteral("Agenda"), fila.Agenda);
    t.SetValue(QStringLiteral("GRUPO"), fila.Grupo);
    t.SetValue(QStringLiteral("Sujeto"), fila.Sujeto);
    t.SetValue(QStringLiteral("Enviados"), fila.Enviados);
    t.SetValue(QStringLiteral("Totales"), fila.Totales);
    t.SetValue(QStringLiteral("Erroneos"), fila.Erroneos);
    t.SetValue(QStringLiteral("Tiempo"), fila.Tiempo);
    t.SetValue(QStringLiteral("AGT"), fila.AGT());
    t.SetValue(QStringLiteral("ENT"), fila.ENT());
    t.Post();
    t.Close();
    tr.Commit();
}

QList<TLineaHistorialCorreo> THistorialCorreo::Lineas() const {
    QList<TLineaHistorialCorreo> r;
    TVDBTable t(&bd_, kMailings);
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        r << TLineaHistorialCorreo{t.FieldByName(QStringLiteral("Fecha")).AsDateTime(),
                                   Columna(t, "AGT"), Columna(t, "ENT"), Columna(t, "Sujeto")};
    return r;
}

void THistorialCorreo::Borrar() {
    TTransaccionVdr tr(bd_);
    TVDBTable t(&bd_, kMailings);
    t.Open();
    // Every row of Mailings goes, inside the same kind of transaction as Anadir.
    t.EmptyTable();
    t.Close();
    tr.Commit();
}
