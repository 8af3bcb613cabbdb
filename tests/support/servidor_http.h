// A small HTTP server on 127.0.0.1 for the web tests: it keeps every request exactly as it
// arrived and answers through a handler, one connection at a time, on its own thread.
#pragma once

#include "servidor_guion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace prueba {

// The request as Atender parsed it: the first line and each header line, both trimmed, and the
// body bytes it read.
struct TPeticionRecibida {
    QByteArray Linea; // "GET /ruta HTTP/1.0"
    QList<QByteArray> Cabeceras;
    QByteArray Cuerpo;

    // Takes the second space-separated word; with fewer words, value(1) gives an empty array.
    QByteArray Ruta() const { return Linea.split(' ').value(1); }
    // The name match ignores case but needs the colon right after the name. The first matching
    // header wins, its value is trimmed, and the result is empty when none matches.
    QByteArray Cabecera(const QByteArray& nombre) const {
        for (const QByteArray& c : Cabeceras)
            if (c.toLower().startsWith(nombre.toLower() + ':'))
                return c.mid(nombre.size() + 1).trimmed();
        return {};
    }
};

// The defaults give "200 OK" with a Content-Length header and the whole body in a single send.
struct TRespuesta {
    QByteArray Estado = "200 OK";
    QList<QByteArray> Cabeceras;
    QByteArray Cuerpo;
    bool ConLongitud = true; // Content-Length, else the end of the body is the close
    // Example: Trozo 10 with a 25-byte body sends 10, 10 and 5 bytes, pausing after each piece,
    // the last one included.
    int Trozo = 0;           // > 0: the body goes in pieces of this size ...
    int PausaMs = 0;         // ... with this pause between them
};

// Connections are served strictly one after another on the server's thread, so a slow handler or a
// paused body holds back the next client.
class TServidorHTTP {
public:
    using TManejador = std::function<TRespuesta(const TPeticionRecibida&)>;

    explicit TServidorHTTP(TManejador manejador) : manejador_(std::move(manejador)) {
        // The listening socket exists before the thread starts, so Puerto and URL are valid as
        // soon as the constructor returns.
        fd_ = EscucharEnLocal(&puerto_);
        hilo_ = std::thread([this] { Bucle(); });
    }
    ~TServidorHTTP() {
        parar_ = true;
        hilo_.join();
        close(fd_);
    }

    quint16 Puerto() const { return puerto_; }
    QString URL(const QString& ruta) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(puerto_).arg(ruta);
    }
    QList<TPeticionRecibida> Peticiones() const {
        std::lock_guard<std::mutex> l(m_);
        return peticiones_;
    }
    // Whether the client closed a connection before its whole answer was sent.
    bool Cortada() const { return cortada_; }

private:
    // A timeout and a poll error both give false.
    static bool Esperar(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }

    // The 20 ms wait lets an idle server notice parar_ quickly. Each accepted connection is
    // handled to the end and closed before the next accept.
    void Bucle() {
        while (!parar_) {
            if (!Esperar(fd_, 20))
                continue;
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            Atender(c);
            close(c);
        }
    }

    // Loops because send may take only part of the buffer. MSG_NOSIGNAL turns a closed peer into a
    // false return instead of a SIGPIPE.
    bool Enviar(int c, const QByteArray& datos) {
        qsizetype hecho = 0;
        while (hecho < datos.size()) {
            const ssize_t n = send(c, datos.constData() + hecho,
                                   static_cast<size_t>(datos.size() - hecho), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            hecho += n;
        }
        return true;
    }

    void Atender(int c) {
        QByteArray entrada;
        qsizetype finCabecera = -1;
        // Gives up without recording or answering anything when 5 s pass with no data or the peer
        // closes before the blank line.
        while ((finCabecera = entrada.indexOf("\r\n\r\n")) < 0) {
            if (!Esperar(c, 5000))
                return;
            char buf[4096];
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            entrada.append(buf, n);
        }
        TPeticionRecibida p;
        // Splitting on '\n' and trimming drops each '\r'.
        const QList<QByteArray> lineas = entrada.left(finCabecera).split('\n');
        p.Linea = lineas.value(0).trimmed();
        for (qsizetype i = 1; i < lineas.size(); ++i)
            p.Cabeceras << lineas[i].trimmed();
        // Bytes that arrived together with the header already belong to the body.
        p.Cuerpo = entrada.mid(finCabecera + 4);
        // A missing or unparsable Content-Length gives 0, so the body is only what came with the
        // header.
        const qsizetype esperado = p.Cabecera("Content-Length").toLongLong();
        while (p.Cuerpo.size() < esperado && Esperar(c, 5000)) {
            char buf[4096];
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            p.Cuerpo.append(buf, n);
        }
        {
            // The request is recorded before the handler runs, so a test sees it even when sending
            // the answer fails.
            std::lock_guard<std::mutex> l(m_);
            peticiones_ << p;
        }
        const TRespuesta r = manejador_(p);
        QByteArray cabeza = "HTTP/1.1 " + r.Estado + "\r\n";
        for (const QByteArray& h : r.Cabeceras)
            cabeza += h + "\r\n";
        if (r.ConLongitud)
            cabeza += "Content-Length: " + QByteArray::number(r.Cuerpo.size()) + "\r\n";
        // Every answer closes its connection, and Bucle closes the socket right after Atender.
        cabeza += "Connection: close\r\n\r\n";
        if (!Enviar(c, cabeza))
            return;
        // Trozo 0 sends the whole body at once. qMax keeps the step at 1 or more even for an empty
        // body.
        const qsizetype trozo = r.Trozo > 0 ? r.Trozo : qMax<qsizetype>(1, r.Cuerpo.size());
        // Stopping the server cuts a slow body short between pieces.
        for (qsizetype i = 0; i < r.Cuerpo.size() && !parar_; i += trozo) {
            if (!Enviar(c, r.Cuerpo.mid(i, trozo))) {
                // Set only when a body piece fails; a failure while sending the head returns
                // without setting it.
                cortada_ = true;
                return;
            }
            if (r.PausaMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(r.PausaMs));
        }
    }

    TManejador manejador_;
    int fd_ = -1;
    quint16 puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<bool> cortada_{false};
    mutable std::mutex m_;
    QList<TPeticionRecibida> peticiones_;
    std::thread hilo_;
};

} // namespace prueba
