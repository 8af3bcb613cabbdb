// A TCP server on 127.0.0.1 that plays a line protocol from a script, or says nothing at all,
// and keeps every byte it received: for clients facing a server that stalls or that offers
// no TLS. Any number of connections, all on one thread.
#pragma once

#include <QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace prueba {

// A socket listening on 127.0.0.1 at a free port, which goes to *puerto.
inline int EscucharEnLocal(quint16* puerto) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int si = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 16);
    socklen_t largo = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &largo);
    *puerto = ntohs(a.sin_port);
    return fd;
}

class TServidorGuion {
public:
    // The answer to one line the client sent (without its CR LF); empty: no answer.
    using TRespuestaLinea = std::function<QByteArray(const QByteArray& linea)>;

    // Without a greeting nor answers the server accepts and stays silent.
    explicit TServidorGuion(QByteArray saludo = {}, TRespuestaLinea respuesta = {})
        : saludo_(std::move(saludo)), respuesta_(std::move(respuesta)) {
        fd_ = EscucharEnLocal(&puerto_);
        hilo_ = std::thread([this] { Bucle(); });
    }
    ~TServidorGuion() {
        parar_ = true;
        hilo_.join();
        for (const TCliente& c : clientes_)
            ::close(c.fd);
        ::close(fd_);
    }

    quint16 Puerto() const { return puerto_; }
    int Conexiones() const { return conexiones_; }
    // Every byte of every connection, in order of arrival.
    QByteArray Recibido() const {
        std::lock_guard<std::mutex> l(m_);
        return recibido_;
    }

private:
    struct TCliente {
        int fd;
        QByteArray pendiente;
    };

    void Enviar(int fd, const QByteArray& datos) {
        if (!datos.isEmpty())
            ::send(fd, datos.constData(), static_cast<size_t>(datos.size()), MSG_NOSIGNAL);
    }

    void Bucle() {
        while (!parar_) {
            std::vector<pollfd> p{{fd_, POLLIN, 0}};
            for (const TCliente& c : clientes_)
                p.push_back({c.fd, POLLIN, 0});
            if (::poll(p.data(), p.size(), 20) <= 0)
                continue;
            if (p[0].revents & POLLIN) {
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    ++conexiones_;
                    clientes_.push_back({c, {}});
                    Enviar(c, saludo_);
                }
            }
            for (size_t i = 1; i < p.size(); ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                TCliente& c = clientes_[i - 1];
                char b[4096];
                const ssize_t n = ::recv(c.fd, b, sizeof b, 0);
                if (n <= 0) {
                    ::close(c.fd);
                    c.fd = -1;
                    continue;
                }
                {
                    std::lock_guard<std::mutex> l(m_);
                    recibido_.append(b, n);
                }
                c.pendiente.append(b, n);
                qsizetype fin;
                while (respuesta_ && (fin = c.pendiente.indexOf('\n')) >= 0) {
                    const QByteArray linea = c.pendiente.left(fin).trimmed();
                    c.pendiente.remove(0, fin + 1);
                    Enviar(c.fd, respuesta_(linea));
                }
            }
            std::erase_if(clientes_, [](const TCliente& c) { return c.fd < 0; });
        }
    }

    QByteArray saludo_;
    TRespuestaLinea respuesta_;
    int fd_ = -1;
    quint16 puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> conexiones_{0};
    mutable std::mutex m_;
    QByteArray recibido_;
    std::vector<TCliente> clientes_;
    std::thread hilo_;
};

// An SMTP server with no STARTTLS that offers to take a password in clear.
inline TServidorGuion::TRespuestaLinea SMTPSinTLS() {
    return [](const QByteArray& linea) -> QByteArray {
        const QByteArray orden = linea.left(4).toUpper();
        if (orden == "EHLO")
            return "250-prueba\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
        if (orden == "AUTH")
            return "334 \r\n";
        if (orden == "QUIT")
            return "221 Adios\r\n";
        return "250 OK\r\n";
    };
}

// A POP3 server with no STLS that takes USER and PASS in clear.
inline TServidorGuion::TRespuestaLinea POP3SinTLS() {
    return [](const QByteArray& linea) -> QByteArray {
        const QByteArray orden = linea.left(4).toUpper();
        if (orden == "CAPA")
            return "+OK\r\nUSER\r\nSASL PLAIN\r\n.\r\n";
        if (orden == "LIST")
            return "+OK\r\n.\r\n";
        if (orden == "AUTH")
            return "+ \r\n";
        return "+OK\r\n";
    };
}

} // namespace prueba
