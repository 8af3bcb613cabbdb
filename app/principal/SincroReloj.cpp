/*
 * Reads a server's clock with the RFC 868 time protocol (four big-endian bytes over TCP) and,
 * unless the answer is rejected, sets the system clock through timedated over D-Bus.
 * SincronizarReloj drives it: LeerHoraServidor connects and reads within one deadline,
 * MotivoHoraRechazada checks the answer against the PC's clock and the last sync date, then the
 * replaceable AjustadorReloj sets the clock. Failures travel as exceptions, the setting failure as
 * EAjusteReloj. The last sync date is kept as yyyyMMdd text.
 */
#include "SincroReloj.h"

#include "vdrcorte.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QtEndian>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Seconds from 1900-01-01 to 1970-01-01.
constexpr int64_t kDe1900a1970 = 2208988800LL;
// 2^32: one full turn of the protocol's 32-bit seconds counter.
constexpr int64_t kVuelta = int64_t(1) << 32;

std::runtime_error Fallo(const QString& texto) {
    return std::runtime_error(texto.toStdString());
}

// Plain sockets rather than Qt Network: the program then starts without loading it.
class TConexion {
public:
    ~TConexion() {
        if (fd_ >= 0)
            Cerrar(fd_);
    }
    explicit TConexion(TCorteRed* corte) : corte_(corte) {}
    // Connects within the time left; the reason in Motivo() when it cannot.
    bool Conectar(const QString& host, uint16_t puerto, const QElapsedTimer& reloj, int esperaMs) {
        addrinfo pista{};
        pista.ai_family = AF_UNSPEC;
        pista.ai_socktype = SOCK_STREAM;
        addrinfo* lista = nullptr;
        // Asks for both IPv4 and IPv6 addresses; a resolver failure leaves its gai_strerror text
        // as the reason and opens nothing.
        const int r = getaddrinfo(host.toUtf8().constData(), QByteArray::number(puerto).constData(),
                                  &pista, &lista);
        if (r != 0) {
            motivo_ = QString::fromLocal8Bit(gai_strerror(r));
            return false;
        }
        // Tries each address in turn; Probar leaves fd_ at -1 on failure, so the next one is tried
        // and the reason kept is the last address's.
        for (addrinfo* a = lista; a && fd_ < 0; a = a->ai_next)
            Probar(*a, reloj, esperaMs);
        freeaddrinfo(lista);
        return fd_ >= 0;
    }
    // Reads up to n bytes, until the peer closes or the time is up.
    QByteArray Leer(int n, const QElapsedTimer& reloj, int esperaMs) {
        QByteArray datos;
        char b[64];
        // Stops at n bytes, at the peer's close, at an error other than EINTR or EAGAIN, or at the
        // deadline; the caller judges a short result.
        while (datos.size() < n && Esperar(POLLIN, reloj, esperaMs)) {
            const ssize_t leidos = ::recv(fd_, b, sizeof b, 0);
            if (leidos > 0)
                datos.append(b, static_cast<int>(leidos));
            else if (leidos == 0 || (errno != EINTR && errno != EAGAIN))
                break;
        }
        return datos;
    }
    const QString& Motivo() const { return motivo_; }

private:
    void Probar(const addrinfo& a, const QElapsedTimer& reloj, int esperaMs) {
        // Non-blocking so the connect can be bounded by poll; when corte is given it opens and
        // closes the socket.
        const int fd =
            corte_ ? corte_->Abrir(a.ai_family, a.ai_socktype | SOCK_NONBLOCK, a.ai_protocol)
                   : ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                              a.ai_protocol);
        if (fd < 0) {
            motivo_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // Stored before connecting because Esperar polls fd_.
        fd_ = fd;
        if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0)
            return;
        int error = errno;
        if (error == EINPROGRESS) {
            // Preset so a wait that runs out reports a timeout; otherwise SO_ERROR overwrites it
            // with the connect's result, 0 on success.
            error = ETIMEDOUT;
            socklen_t largo = sizeof error;
            if (Esperar(POLLOUT, reloj, esperaMs))
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &largo);
            if (error == 0)
                return;
        }
        motivo_ = QString::fromLocal8Bit(std::strerror(error));
        // Closed and reset so Conectar moves on to the next address.
        Cerrar(fd);
        fd_ = -1;
    }
    void Cerrar(int fd) {
        if (corte_)
            corte_->Cerrar(fd);
        else
            ::close(fd);
    }
    // Whether the socket became ready for the event before the time ran out.
    bool Esperar(short evento, const QElapsedTimer& reloj, int esperaMs) const {
        for (;;) {
            // Time left is measured on the caller's single timer, so connect and read share
            // esperaMs: with 3000 ms and a 1200 ms connect, the read waits at most 1800 ms.
            const int resto = esperaMs - static_cast<int>(reloj.elapsed());
            if (resto <= 0)
                return false;
            pollfd p{fd_, evento, 0};
            const int r = ::poll(&p, 1, resto);
            if (r > 0)
                return true;
            // An interrupted poll retries with the time recomputed; a timeout or any other error
            // ends the wait.
            if (r == 0 || errno != EINTR)
                return false;
        }
    }

    TCorteRed* corte_;
    int fd_ = -1;
    QString motivo_;
};

} // namespace

QDateTime HoraDeRFC868(uint32_t segundos) {
    int64_t desde1900 = segundos;
    // Counts below 2^31 are taken as past the counter's wrap, so the span runs from 1968 to 2104;
    // a count of 0 becomes 2^32 seconds after 1900.
    if (segundos < 0x80000000u)
        desde1900 += kVuelta;
    return QDateTime::fromSecsSinceEpoch(desde1900 - kDe1900a1970, Qt::UTC);
}

uint32_t RFC868DeHora(const QDateTime& hora) {
    // Inverse of HoraDeRFC868 for times within that span.
    return static_cast<uint32_t>((hora.toSecsSinceEpoch() + kDe1900a1970) % kVuelta);
}

QDateTime LeerHoraServidor(const QString& host, uint16_t puerto, int esperaMs, TCorteRed* corte) {
    TConexion s(corte);
    QElapsedTimer reloj;
    reloj.start();
    const bool conectado = s.Conectar(host, puerto, reloj, esperaMs);
    // Checked before the connect result, so a cancelled attempt reports the cancellation rather
    // than a failed connect.
    if (corte && corte->Cancelado())
        throw Fallo(QStringLiteral("Operación cancelada."));
    if (!conectado)
        throw Fallo(QStringLiteral("No se puede conectar con el servidor de hora ") + host +
                    QStringLiteral(": ") + s.Motivo());
    const QByteArray datos = s.Leer(4, reloj, esperaMs);
    if (corte && corte->Cancelado())
        throw Fallo(QStringLiteral("Operación cancelada."));
    if (datos.size() < 4)
        throw Fallo(QStringLiteral("El servidor de hora ") + host +
                    QStringLiteral(" no ha enviado la hora."));
    // The four bytes are the seconds count in network byte order.
    return HoraDeRFC868(qFromBigEndian<uint32_t>(datos.constData()));
}

int DiferenciaSegundos(const QDateTime& pc, const QDateTime& servidor) {
    const int64_t d = servidor.secsTo(pc);
    // Whole hours are dropped, as from a time-zone offset, and the rest folded into -1800..1799: d
    // = 3605 gives 5; d = -10 gives 3590, then -10.
    int64_t r = ((d % 3600) + 3600) % 3600;
    if (r >= 1800)
        r -= 3600;
    return static_cast<int>(r);
}

QString TextoDiferenciaSegundos(int segundos) {
    return QString::number(segundos) + QStringLiteral(" Segundos");
}

void AjustarRelojSistema(const QDateTime& hora, bool interactivo) {
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
    // SetTime takes microseconds since the epoch, then relative = false for an absolute time, then
    // whether it may ask the user for authorisation.
    m << QVariant::fromValue<qlonglong>(hora.toMSecsSinceEpoch() * 1000) << false << interactivo;
    const QDBusMessage r = QDBusConnection::systemBus().call(m);
    // An error reply becomes the exception, with its message or, lacking one, its error name.
    if (r.type() != QDBusMessage::ReplyMessage)
        throw Fallo(QStringLiteral("El sistema no permite cambiar la hora: ") +
                    (r.errorMessage().isEmpty() ? r.errorName() : r.errorMessage()));
}

QString MsgAjusteReloj(const QString& motivo) {
    return QStringLiteral("No se ha podido ajustar la hora del sistema.\r\n") + motivo;
}

TAjustadorReloj& AjustadorReloj() {
    // Returned by reference, so assigning another callable replaces what SincronizarReloj uses to
    // set the clock.
    static TAjustadorReloj ajustador = AjustarRelojSistema;
    return ajustador;
}

QString MotivoHoraRechazada(const QDateTime& pc, const QDateTime& servidor,
                            const QDate& ultimaSincro) {
    // First the clocks may differ by at most MaximaDiferenciaHoraSegundos; then, after a last sync
    // on day D, a server date of D-1 passes and D-2 is rejected; an invalid date skips that rule.
    if (std::abs(servidor.secsTo(pc)) > MaximaDiferenciaHoraSegundos)
        return QStringLiteral("La hora del servidor difiere de la del equipo en más de 24 "
                              "horas: no se ajusta el reloj.");
    // A day of margin: the date was the PC's, which may have been a little off at midnight.
    if (ultimaSincro.isValid() && servidor.toLocalTime().date() < ultimaSincro.addDays(-1))
        return QStringLiteral("La hora del servidor es anterior a la última sincronización: "
                              "no se ajusta el reloj.");
    // Empty means accepted; SincronizarReloj tests only for emptiness.
    return {};
}

QDate FechaSincro(const QString& texto) {
    // Bad or empty text gives an invalid QDate, which MotivoHoraRechazada treats as no previous
    // sync.
    return QDate::fromString(texto.trimmed(), QStringLiteral("yyyyMMdd"));
}

TResultadoSincro SincronizarReloj(const QString& host, uint16_t puerto, bool interactivo,
                                  TCorteRed* corte, const QDate& ultimaSincro) {
    TResultadoSincro r;
    // Taken before the network read for the result; the check uses a fresh reading taken after it,
    // so the exchange's delay does not count against the server.
    r.HoraPC = QDateTime::currentDateTime();
    r.HoraServidor = LeerHoraServidor(host, puerto, EsperaServidorHoraMs, corte);
    const QString rechazo =
        MotivoHoraRechazada(QDateTime::currentDateTime(), r.HoraServidor, ultimaSincro);
    if (!rechazo.isEmpty())
        throw Fallo(rechazo + QStringLiteral(" (") + host + QStringLiteral(": ") +
                    r.HoraServidor.toString(Qt::ISODate) + QLatin1Char(')'));
    try {
        // A setter failure is rethrown as EAjusteReloj with the same message, apart from the read
        // and rejection failures.
        AjustadorReloj()(r.HoraServidor, interactivo);
    } catch (const std::exception& e) {
        throw EAjusteReloj(e.what());
    }
    return r;
}

QString TextoSincroFecha(const QDate& fecha) {
    // The format FechaSincro reads back.
    return fecha.toString(QStringLiteral("yyyyMMdd"));
}
