/*
 * Network helpers built on libcurl, which is loaded at run time. If the library or any of its
 * functions is missing, every call goes to replacements that fail with CURLE_FAILED_INIT. Nuevo
 * prepares an easy handle with the shared options. LeerDatosWeb adds a no-cache read with a size
 * limit and cancellation, and LeerHtmlWeb turns the bytes into text. DireccionesDelSistema and
 * ConexionInternet judge from the interfaces' addresses whether the machine has a usable address,
 * without making any request.
 */
#include "vdrweb.h"

#include "vdrcurl.h"

#include <QStringDecoder>
#include <algorithm>
#include <arpa/inet.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <type_traits>

namespace vdrcurl {

namespace {

CURLcode GlobalSin(long) {
    return CURLE_FAILED_INIT;
}
CURL* InitSin() {
    return nullptr;
}
CURLcode OpcionSin(CURL*, CURLoption, ...) {
    return CURLE_FAILED_INIT;
}
CURLcode PerformSin(CURL*) {
    return CURLE_FAILED_INIT;
}
CURLcode InfoSin(CURL*, CURLINFO, ...) {
    return CURLE_FAILED_INIT;
}
void CleanupSin(CURL*) {}
const char* ErrorSin(CURLcode) {
    return "libcurl no está disponible";
}
curl_slist* AppendSin(curl_slist*, const char*) {
    return nullptr;
}
void FreeSin(curl_slist*) {}

// All nine symbols must resolve. A library lacking even one is replaced by the whole failing set,
// so real and failing functions are never mixed.
TApiCurl Cargar() {
    const TApiCurl sin{GlobalSin,  InitSin,  OpcionSin, PerformSin, InfoSin,
                       CleanupSin, ErrorSin, AppendSin, FreeSin};
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return sin;
    TApiCurl api{};
    bool completa = true;
    // Casts dlsym's untyped pointer to the field's own function-pointer type and records whether
    // any lookup failed.
    const auto simbolo = [&](auto& campo, const char* nombre) {
        void* s = dlsym(lib, nombre);
        completa = completa && s;
        campo = reinterpret_cast<std::remove_reference_t<decltype(campo)>>(s);
    };
    simbolo(api.global_init, "curl_global_init");
    simbolo(api.easy_init, "curl_easy_init");
    simbolo(api.easy_setopt, "curl_easy_setopt");
    simbolo(api.easy_perform, "curl_easy_perform");
    simbolo(api.easy_getinfo, "curl_easy_getinfo");
    simbolo(api.easy_cleanup, "curl_easy_cleanup");
    simbolo(api.easy_strerror, "curl_easy_strerror");
    simbolo(api.slist_append, "curl_slist_append");
    simbolo(api.slist_free_all, "curl_slist_free_all");
    // Kept loaded for the life of the process, as a linked library would be.
    return completa ? api : sin;
}

} // namespace

// Loaded on first use; the static initialisation runs only once, even when several threads call
// it.
const TApiCurl& Api() {
    static const TApiCurl api = Cargar();
    return api;
}

Curl Nuevo(const QString& URL, long segundosTotal) {
    static std::once_flag iniciado;
    // libcurl requires its global initialisation before the first handle, and call_once ensures it
    // runs a single time per process.
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Curl h(curl_easy_init());
    // A null handle means the library is missing or the handle could not be made; callers must
    // check it.
    if (!h)
        return h;
    CURL* c = h.get();
    const QByteArray url = URL.toUtf8();
    // libcurl copies string options, so the local byte array may be freed once Nuevo returns.
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // A URL without a scheme is an http one, as the platform took it.
    curl_easy_setopt(c, CURLOPT_DEFAULT_PROTOCOL, "http");
    // Only http and https are allowed, for redirects too, and at most 10 redirects are followed.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // An HTTP status of 400 or more makes the transfer fail with CURLE_HTTP_RETURNED_ERROR.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // libcurl must not use signals when it runs on worker threads, as these handles do.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer that stalls for a minute is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, segundosTotal);
    return h;
}

// A failed append leaves the list as it was.
void Anadir(Cabeceras& lista, const QByteArray& linea) {
    curl_slist* nueva = curl_slist_append(lista.get(), linea.constData());
    if (nueva) {
        (void)lista.release();
        lista.reset(nueva);
    }
}

// CURLE_OK gives an empty text. Codes not listed here give a generic message that carries their
// number.
QString TextoError(CURLcode r) {
    switch (r) {
    case CURLE_OK:
        return {};
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Operación cancelada.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("No se encuentra el servidor: compruebe su nombre.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se puede conectar con el servidor: compruebe el servidor y "
                              "el puerto.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor no ha respondido a tiempo.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("El servidor no acepta el usuario o la contraseña.");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("El servidor no ofrece conexión cifrada (TLS): la contraseña no "
                              "se envía sin cifrar. Use el puerto cifrado del servidor (465 "
                              "para SMTP, 995 para POP3) o uno que admita STARTTLS.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("No se ha podido establecer una conexión cifrada segura con el "
                              "servidor (certificado no válido o cifrado rechazado).");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Se ha perdido la conexión con el servidor.");
    case CURLE_UPLOAD_FAILED:
    case CURLE_SEND_FAIL_REWIND:
        return QStringLiteral("El servidor no ha aceptado el mensaje.");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("El servidor ha denegado el acceso.");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("El servidor ha dado una respuesta no válida.");
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("El servidor ha respondido con un error.");
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("No se ha podido preparar la conexión.");
    default:
        return QStringLiteral("Error de comunicación con el servidor (código %1).")
            .arg(static_cast<int>(r));
    }
}

// The status stays 0 when no response arrived.
long Estado(CURL* h) {
    long estado = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &estado);
    return estado;
}

} // namespace vdrcurl

// One entry per IPv4 or IPv6 address of each interface; other address families are skipped. If the
// interfaces cannot be read, the list is empty.
QList<TDireccionRed> DireccionesDelSistema() {
    QList<TDireccionRed> r;
    ifaddrs* lista = nullptr;
    if (getifaddrs(&lista) != 0)
        return r;
    for (ifaddrs* i = lista; i; i = i->ifa_next) {
        if (!i->ifa_addr)
            continue;
        char texto[INET6_ADDRSTRLEN] = {};
        const int familia = i->ifa_addr->sa_family;
        if (familia == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, texto,
                      sizeof texto);
        else if (familia == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr, texto,
                      sizeof texto);
        else
            continue;
        TDireccionRed d;
        d.Interfaz = QString::fromLocal8Bit(i->ifa_name);
        d.Direccion = QString::fromLatin1(texto);
        d.Activa = (i->ifa_flags & IFF_UP) != 0;
        d.Loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        r.append(d);
    }
    freeifaddrs(lista);
    return r;
}

namespace {
// Numeric addresses that say nothing about a network: loopback, link-local, unspecified.
bool DireccionUtil(const QString& direccion) {
    // A text that is not a numeric address fails both parses and is not useful.
    const QByteArray t = direccion.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, t.constData(), &v4) == 1) {
        const uint32_t a = ntohl(v4.s_addr);
        // (a >> 24) tests the first octet for loopback, and (a >> 16) tests the first two octets
        // for the link-local prefix.
        return a != 0 && (a >> 24) != 127 && (a >> 16) != 0xA9FE;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, t.constData(), &v6) == 1)
        return !IN6_IS_ADDR_LOOPBACK(&v6) && !IN6_IS_ADDR_LINKLOCAL(&v6) &&
               !IN6_IS_ADDR_UNSPECIFIED(&v6) && !IN6_IS_ADDR_V4MAPPED(&v6);
    return false;
}
} // namespace

bool ConexionInternet(const QList<TDireccionRed>& direcciones) {
    // Example: an interface list holding only lo and an fe80:: address gives false.
    return std::any_of(direcciones.begin(), direcciones.end(), [](const TDireccionRed& d) {
        return d.Activa && !d.Loopback && DireccionUtil(d.Direccion);
    });
}

bool ConexionInternet() {
    return ConexionInternet(DireccionesDelSistema());
}

namespace {
struct Lectura {
    QByteArray datos;
    bool lleno = false;
};

// Returning less than libcurl passed stops the transfer with CURLE_WRITE_ERROR. lleno tells that
// case apart from a real write failure. Example: with 10 bytes of room and a 16-byte block, 10
// bytes are kept and the transfer stops.
size_t EscribirLectura(char* p, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<Lectura*>(usuario);
    const size_t total = tam * n;
    // The subtraction never goes below zero, because datos never grows past the limit.
    const size_t cabe = std::min(total, static_cast<size_t>(kMaximoLecturaWeb - l->datos.size()));
    l->datos.append(p, static_cast<qsizetype>(cabe));
    if (cabe < total) {
        // The limit is reached: stop the transfer here.
        l->lleno = true;
        return 0;
    }
    return total;
}

// A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK.
int SeguirLectura(void* cancelar, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancelar)->load() ? 1 : 0;
}
} // namespace

QByteArray LeerDatosWeb(const QString& URL, const std::atomic<bool>* cancelar, TCorteRed* corte) {
    vdrcurl::Curl h = vdrcurl::Nuevo(URL);
    if (!h)
        return {};
    Lectura l;
    vdrcurl::Cabeceras cab;
    // The page is asked of the server itself, never of a cache on the way.
    vdrcurl::Anadir(cab, "Cache-Control: no-cache");
    vdrcurl::Anadir(cab, "Pragma: no-cache");
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Zentrilo");
    curl_easy_setopt(c, CURLOPT_PROXY, ""); // direct connection
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, EscribirLectura);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &l);
    vdrcurl::Vincular(c, corte);
    if (cancelar) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, SeguirLectura);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancelar));
        // libcurl calls the transfer-info callback only when progress is enabled.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode res = curl_easy_perform(c);
    // A read cut at the size limit counts as a success and returns the bytes kept. Every other
    // failure returns an empty array, which callers cannot tell apart from an empty page.
    const bool bien = res == CURLE_OK || (res == CURLE_WRITE_ERROR && l.lleno);
    if (!bien || vdrcurl::Estado(c) >= 400)
        return {};
    return l.datos;
}

QString LeerHtmlWeb(const QString& URL, const std::atomic<bool>* cancelar, TCorteRed* corte) {
    return TextoDeBytesWeb(LeerDatosWeb(URL, cancelar, corte));
}

QString TextoDeBytesWeb(const QByteArray& bytes) {
    // Stateful: a multi-byte sequence cut by the read limit is held back, not an error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    // Bytes that are not valid UTF-8 are read as windows-1252 where that codec is available, and
    // as Latin-1 otherwise.
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}
