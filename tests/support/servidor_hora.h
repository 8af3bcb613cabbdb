// A time server (RFC 868) on 127.0.0.1 for the clock tests: each connection gets the current
// time moved by a fixed number of seconds, as four big-endian bytes counted from 1900, and is
// closed. A silent server accepts and sends nothing.
#pragma once

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <atomic>
#include <future>
#include <thread>

namespace prueba {

class TServidorHora {
public:
    explicit TServidorHora(qint64 desfaseSegundos, bool silencioso = false) {
        std::promise<quint16> listo;
        auto puerto = listo.get_future();
        hilo_ = std::thread([this, desfaseSegundos, silencioso, &listo] {
            QTcpServer servidor;
            servidor.listen(QHostAddress::LocalHost, 0);
            listo.set_value(servidor.serverPort());
            while (!parar_) {
                if (!servidor.waitForNewConnection(20))
                    continue;
                QTcpSocket* c = servidor.nextPendingConnection();
                ++atendidas_;
                if (silencioso) {
                    while (!parar_ && c->state() == QAbstractSocket::ConnectedState)
                        c->waitForReadyRead(20);
                } else {
                    const qint64 s =
                        QDateTime::currentSecsSinceEpoch() + desfaseSegundos + 2208988800LL;
                    char datos[4];
                    qToBigEndian<quint32>(static_cast<quint32>(s & 0xFFFFFFFF), datos);
                    c->write(datos, 4);
                    c->waitForBytesWritten(1000);
                    c->disconnectFromHost();
                    if (c->state() != QAbstractSocket::UnconnectedState)
                        c->waitForDisconnected(500);
                }
                delete c;
            }
        });
        puerto_ = puerto.get();
    }
    ~TServidorHora() {
        parar_ = true;
        hilo_.join();
    }
    quint16 Puerto() const { return puerto_; }
    int Atendidas() const { return atendidas_; }

private:
    std::thread hilo_;
    std::atomic<bool> parar_{false};
    std::atomic<int> atendidas_{0};
    quint16 puerto_ = 0;
};

// A local port nothing listens on.
inline quint16 PuertoCerrado() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace prueba
