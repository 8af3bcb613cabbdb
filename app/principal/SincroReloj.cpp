#include "SincroReloj.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtEndian>
#include <stdexcept>

namespace {

// Seconds from 1900-01-01 to 1970-01-01.
constexpr int64_t kDe1900a1970 = 2208988800LL;
constexpr int64_t kVuelta = int64_t(1) << 32;

std::runtime_error Fallo(const QString& texto) {
    return std::runtime_error(texto.toStdString());
}

} // namespace

QDateTime HoraDeRFC868(uint32_t segundos) {
    int64_t desde1900 = segundos;
    if (segundos < 0x80000000u)
        desde1900 += kVuelta;
    return QDateTime::fromSecsSinceEpoch(desde1900 - kDe1900a1970, Qt::UTC);
}

uint32_t RFC868DeHora(const QDateTime& hora) {
    return static_cast<uint32_t>((hora.toSecsSinceEpoch() + kDe1900a1970) % kVuelta);
}

QDateTime LeerHoraServidor(const QString& host, uint16_t puerto, int esperaMs) {
    QTcpSocket s;
    QElapsedTimer reloj;
    reloj.start();
    s.connectToHost(host, puerto);
    if (!s.waitForConnected(esperaMs))
        throw Fallo(QStringLiteral("No se puede conectar con el servidor de hora ") + host +
                    QStringLiteral(": ") + s.errorString());
    QByteArray datos;
    while (datos.size() < 4) {
        datos += s.readAll();
        if (datos.size() >= 4)
            break;
        const int resto = esperaMs - static_cast<int>(reloj.elapsed());
        if (resto <= 0 || (!s.waitForReadyRead(resto) && s.bytesAvailable() == 0))
            break;
    }
    if (datos.size() < 4)
        throw Fallo(QStringLiteral("El servidor de hora ") + host +
                    QStringLiteral(" no ha enviado la hora."));
    return HoraDeRFC868(qFromBigEndian<uint32_t>(datos.constData()));
}

int DiferenciaSegundos(const QDateTime& pc, const QDateTime& servidor) {
    const int64_t d = servidor.secsTo(pc);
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
    m << QVariant::fromValue<qlonglong>(hora.toMSecsSinceEpoch() * 1000) << false << interactivo;
    const QDBusMessage r = QDBusConnection::systemBus().call(m);
    if (r.type() != QDBusMessage::ReplyMessage)
        throw Fallo(QStringLiteral("El sistema no permite cambiar la hora: ") +
                    (r.errorMessage().isEmpty() ? r.errorName() : r.errorMessage()));
}

QString MsgAjusteReloj(const QString& motivo) {
    return QStringLiteral("No se ha podido ajustar la hora del sistema.\r\n") + motivo;
}

TAjustadorReloj& AjustadorReloj() {
    static TAjustadorReloj ajustador = AjustarRelojSistema;
    return ajustador;
}

TResultadoSincro SincronizarReloj(const QString& host, uint16_t puerto, bool interactivo) {
    TResultadoSincro r;
    r.HoraPC = QDateTime::currentDateTime();
    r.HoraServidor = LeerHoraServidor(host, puerto);
    try {
        AjustadorReloj()(r.HoraServidor, interactivo);
    } catch (const std::exception& e) {
        throw EAjusteReloj(e.what());
    }
    return r;
}

QString TextoSincroFecha(const QDate& fecha) {
    return fecha.toString(QStringLiteral("yyyyMMdd"));
}
