/*
 * Sends mail over SMTP and counts waiting POP3 messages, each through a libcurl easy handle. Nuevo
 * builds every handle from a TServidorCorreo. It uses TLS from the start when the port is the
 * protocol's implicit-TLS port; otherwise it requires STARTTLS for any login, unless the host is
 * this computer on a privileged port or on one named through PermitirClaroEnPuertoLocal.
 * TSesionSMTP keeps one handle in its heap-held TEstado across sends, so libcurl can reuse the
 * connection. Conectar opens it with a NOOP, and Enviar builds the MIME text, checks SMTPUTF8 for
 * non-ASCII mailboxes and uploads the text through Leer.
 */
#include "clientecorreo.h"

#include <QSet>
#include <mutex>

#include "vdrcorte.h"
#include "vdrcurl.h"

namespace {

// Guards the port set below, which PermitirClaroEnPuertoLocal writes and PuertoEnClaro reads,
// possibly from different threads.
std::mutex MutexPuertos;
// A function-local static, so the set is built on first use whatever order other statics start in.
QSet<int>& PuertosEnClaro() {
    static QSet<int> puertos;
    return puertos;
}

// Ports 1 to 1023 pass without taking the lock; any other port, 0 and negatives included, passes
// only when named in the set. Example: 25 passes at once, while 2525 passes only after
// PermitirClaroEnPuertoLocal(2525, true).
bool PuertoEnClaro(int puerto) {
    if (puerto > 0 && puerto < 1024)
        return true;
    std::lock_guard<std::mutex> cierre(MutexPuertos);
    return PuertosEnClaro().contains(puerto);
}

} // namespace

void PermitirClaroEnPuertoLocal(int puerto, bool permitido) {
    std::lock_guard<std::mutex> cierre(MutexPuertos);
    if (permitido)
        PuertosEnClaro().insert(puerto);
    else
        PuertosEnClaro().remove(puerto);
}

namespace {

struct TLectura {
    QByteArray datos;
    qsizetype pos = 0;
};

// libcurl's read callback. It copies up to tam*n bytes starting at pos and advances pos; returning
// 0 at the end tells libcurl the upload is complete. Example: 1000 bytes read through a 640-byte
// buffer go as 640, then 360, then 0.
size_t Leer(char* destino, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<TLectura*>(usuario);
    const qsizetype cabe = qsizetype(tam * n);
    const qsizetype resto = std::min(cabe, l->datos.size() - l->pos);
    memcpy(destino, l->datos.constData() + l->pos, size_t(resto));
    l->pos += resto;
    return size_t(resto);
}

// libcurl's write callback appends each piece of the answer to the QByteArray in usuario;
// returning the full size tells libcurl that everything was taken.
size_t Escribir(char* origen, size_t tam, size_t n, void* usuario) {
    static_cast<QByteArray*>(usuario)->append(origen, qsizetype(tam * n));
    return tam * n;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK; an empty TProgresoCorreo
// never stops the transfer.
int Progreso(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* p = static_cast<const TProgresoCorreo*>(usuario);
    return (*p && !(*p)()) ? 1 : 0;
}

bool EnEsteOrdenador(const QString& host) {
    const QString h = host.trimmed().toLower();
    return h == QLatin1String("127.0.0.1") || h == QLatin1String("localhost") ||
           h == QLatin1String("::1") || h == QLatin1String("[::1]");
}

// A handle for scheme://host:port with the limits, the certificate checks and the login.
// conClave: the dialogue sends a user and password, which never go out in clear.
vdrcurl::Curl Nuevo(const TServidorCorreo& s, const char* claro, const char* cifrado,
                    int puertoCifrado, bool conClave, const TProgresoCorreo& progreso,
                    TCorteRed* corte, char* errbuf) {
    // curl_global_init must not run concurrently, so call_once runs it a single time however many
    // threads build handles.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    vdrcurl::Curl h(curl_easy_init());
    if (!h)
        return h;
    CURL* c = h.get();
    // TLS from the start only on the port passed in (465 or 995 in the callers); any other port
    // uses the plain scheme and STARTTLS.
    const bool tls = s.Puerto == puertoCifrado;
    const QByteArray url = QByteArray(tls ? cifrado : claro) + "://" + s.Host.trimmed().toUtf8() +
                           ":" + QByteArray::number(s.Puerto) + "/";
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Restricts the handle to that single scheme.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, tls ? cifrado : claro);
    if (!tls) {
        // Clear text with a password is allowed only for a loopback host on a port PuertoEnClaro
        // accepts.
        const bool claroPermitido = EnEsteOrdenador(s.Host) && PuertoEnClaro(s.Puerto);
        // CURLUSESSL_ALL fails the dialogue when the server offers no STARTTLS; CURLUSESSL_TRY
        // carries on in clear. Without a login nothing secret is sent, so TRY is used.
        curl_easy_setopt(c, CURLOPT_USE_SSL,
                         long(conClave && !claroPermitido ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    }
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which matters for handles used outside
    // the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(s.SegundosConexion));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(s.SegundosTotal));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // Progress callbacks run only with NOPROGRESS off. The callback receives the address of
    // progreso, so that object must outlive the handle.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progreso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progreso);
    vdrcurl::Vincular(c, corte);
    return h;
}

void Login(CURL* c, const TServidorCorreo& s, QByteArray& usuario, QByteArray& clave) {
    usuario = s.Usuario.toUtf8();
    clave = s.Password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
}

bool Fallo(QString* error, const QString& e) {
    if (error)
        *error = e;
    return false;
}

// The reason in Spanish; libcurl's own text (its buffer holds the server's answer, never what
// we sent) goes to *detalle for the log.
QString Motivo(CURLcode r, const char* errbuf, QString* detalle, const TCorteRed* corte) {
    // An empty errbuf falls back to libcurl's generic text for the code.
    if (detalle)
        *detalle = QString::fromUtf8(*errbuf ? errbuf : curl_easy_strerror(r));
    // A cut made through corte counts as a cancellation even when libcurl reports it with another
    // code.
    if (r == CURLE_ABORTED_BY_CALLBACK || (corte && corte->Cancelado()))
        return QStringLiteral("Envío cancelado.");
    return vdrcurl::TextoError(r);
}

// The server's answers as they arrive (never what we send, which holds the login): the EHLO
// answer says whether it takes UTF-8 mailboxes.
int LineaServidor(CURL*, curl_infotype tipo, char* datos, size_t n, void* usuario) {
    // Only data coming in from the server is examined; every other debug kind is ignored.
    if (tipo == CURLINFO_HEADER_IN) {
        const QByteArray linea = QByteArray(datos, qsizetype(n)).trimmed().toUpper();
        // Matches both a continued and a final EHLO line after upper-casing, so "250-smtputf8"
        // counts too.
        if (linea == "250-SMTPUTF8" || linea == "250 SMTPUTF8")
            *static_cast<bool*>(usuario) = true;
    }
    // libcurl requires the debug callback to return 0.
    return 0;
}

// The envelope form for MAIL FROM and RCPT TO: user@host becomes <user@host>.
QByteArray Buzon(const QString& direccion) {
    return "<" + direccion.toUtf8() + ">";
}

} // namespace

// Held by pointer, so its own address and the addresses of errbuf, progreso and utf8, which are
// handed to libcurl, stay fixed for the handle's life.
struct TSesionSMTP::TEstado {
    TEstado(const TServidorCorreo& s, TProgresoCorreo p, TCorteRed* c)
        : servidor(s), progreso(std::move(p)), corte(c) {}

    TServidorCorreo servidor;
    TProgresoCorreo progreso;
    TCorteRed* corte;
    char errbuf[CURL_ERROR_SIZE] = {};
    vdrcurl::Curl h;
    QByteArray usuario, clave;
    QByteArray respuesta;
    bool utf8 = false; // the server offered SMTPUTF8 on this connection

    // The handle keeps its connection between transfers; it is made on first use.
    CURL* Manejador() {
        // Each new handle starts with utf8 false; it becomes true only when this connection's EHLO
        // answer lists SMTPUTF8.
        if (!h) {
            utf8 = false;
            h = Nuevo(servidor, "smtp", "smtps", 465, servidor.Autenticar, progreso, corte, errbuf);
            if (h && servidor.Autenticar)
                Login(h.get(), servidor, usuario, clave);
            if (h) {
                curl_easy_setopt(h.get(), CURLOPT_DEBUGFUNCTION, LineaServidor);
                curl_easy_setopt(h.get(), CURLOPT_DEBUGDATA, &utf8);
                // Without VERBOSE, libcurl never calls LineaServidor.
                curl_easy_setopt(h.get(), CURLOPT_VERBOSE, 1L);
            }
        }
        return h.get();
    }
};

TSesionSMTP::TSesionSMTP(const TServidorCorreo& servidor, TProgresoCorreo progreso,
                         TCorteRed* corte)
    : e_(std::make_unique<TEstado>(servidor, std::move(progreso), corte)) {}

TSesionSMTP::~TSesionSMTP() {
    Desconectar();
}

void TSesionSMTP::Desconectar() {
    e_->h.reset(); // libcurl says QUIT to a connection still open
    conectado_ = false;
}

// Always starts from a new handle, so calling it while connected first drops the old connection.
bool TSesionSMTP::Conectar(QString* error) {
    Desconectar();
    if (e_->servidor.Host.trimmed().isEmpty())
        return Fallo(error, QStringLiteral("No hay servidor de correo SMTP."));
    CURL* c = e_->Manejador();
    if (!c)
        return Fallo(error, QStringLiteral("No se pudo preparar el envío."));
    // A NOOP makes libcurl connect, greet and log in, and leaves the connection open.
    e_->respuesta.clear();
    // The custom command replaces the default one and is reset afterwards, so the next perform on
    // this handle is a mail transfer again.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Escribir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &e_->respuesta);
    const CURLcode r = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    // The handle is dropped as well, so the next use builds a new one and a new EHLO.
    if (r != CURLE_OK) {
        const QString motivo = Motivo(r, e_->errbuf, &detalle_, e_->corte);
        Desconectar();
        return Fallo(error, motivo);
    }
    conectado_ = true;
    return true;
}

bool TSesionSMTP::Enviar(const TMensajeMIME& m, QString* error) {
    if (e_->servidor.Host.trimmed().isEmpty())
        return Fallo(error, QStringLiteral("No hay servidor de correo SMTP."));
    QString e;
    // ConstruirMIME returns empty exactly when it fails, with the reason in e.
    TLectura lectura{ConstruirMIME(m, &e)};
    if (lectura.datos.isEmpty())
        return Fallo(error, e);
    // A mailbox outside ASCII goes only to a server that said it takes one (SMTPUTF8 in its
    // EHLO answer); any other would get bytes it reads as another mailbox.
    QStringList noAscii;
    for (const QString& d : QStringList{m.DireccionRemitente} + m.Para)
        if (DireccionNoAscii(d))
            noAscii << d.trimmed();
    if (!noAscii.isEmpty()) {
        // utf8 is known only after EHLO, so a non-ASCII address forces a connection now; a failed
        // connect has already put its reason in error.
        if (!conectado_ && !Conectar(error))
            return false;
        if (!e_->utf8)
            return Fallo(error, QStringLiteral("El servidor de correo no admite direcciones con "
                                               "letras acentuadas o eñes (SMTPUTF8): ") +
                                    noAscii.join(QStringLiteral(", ")));
    }
    // For an ASCII-only message with no connection, this perform does the greeting, the login and
    // the send in one go.
    CURL* c = e_->Manejador();
    if (!c)
        return Fallo(error, QStringLiteral("No se pudo preparar el envío."));
    // Only addresses that passed the checks above get here.
    const QByteArray de = Buzon(m.DireccionRemitente);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // The recipient list lives only in this scope, which is why MAIL_RCPT is cleared after the
    // transfer.
    vdrcurl::Cabeceras destinos;
    for (const QString& d : m.Para)
        vdrcurl::Anadir(destinos, Buzon(d));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, Leer);
    curl_easy_setopt(c, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(lectura.datos.size()));
    const CURLcode r = curl_easy_perform(c);
    // The list and the text live only in this call.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    // libcurl closes the connection after a failed dialogue.
    conectado_ = r == CURLE_OK;
    if (r != CURLE_OK)
        return Fallo(error, Motivo(r, e_->errbuf, &detalle_, e_->corte));
    return true;
}

bool EnviarSMTP(const TServidorCorreo& servidor, const TMensajeMIME& m, QString* error,
                const TProgresoCorreo& progreso, QString* detalle, TCorteRed* corte) {
    // A one-shot send: the session connects and sends, and its destructor says QUIT. On success
    // detalle receives an empty text.
    TSesionSMTP sesion(servidor, progreso, corte);
    const bool ok = sesion.Enviar(m, error);
    if (detalle)
        *detalle = sesion.Detalle();
    return ok;
}

int ContarPOP3(const TServidorCorreo& servidor, QString* error, const TProgresoCorreo& progreso,
               QString* detalle, TCorteRed* corte) {
    if (servidor.Host.trimmed().isEmpty())
        return Fallo(error, QStringLiteral("No hay servidor POP3.")), -1;
    char errbuf[CURL_ERROR_SIZE] = {};
    // conClave is true because a POP3 login always sends the password, so a plain port demands
    // STARTTLS unless it is a permitted local one.
    vdrcurl::Curl h = Nuevo(servidor, "pop3", "pop3s", 995, true, progreso, corte, errbuf);
    if (!h)
        return Fallo(error, QStringLiteral("No se pudo preparar la conexión.")), -1;
    CURL* c = h.get();
    QByteArray usuario, clave, lista;
    Login(c, servidor, usuario, clave);
    // The LIST answer: one line per waiting message.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Escribir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &lista);
    // With no path in the URL, libcurl's POP3 transfer is a LIST.
    const CURLcode r = curl_easy_perform(c);
    if (r != CURLE_OK)
        return Fallo(error, Motivo(r, errbuf, detalle, corte)), -1;
    int n = 0;
    // Counts the non-blank lines. Example: "1 120\r\n2 340\r\n" splits into two lines plus an
    // empty tail, giving 2.
    for (const QByteArray& linea : lista.split('\n'))
        n += linea.trimmed().isEmpty() ? 0 : 1;
    return n;
}
