// Clock synchronisation with a time server over the time protocol (RFC 868: the server sends,
// on TCP, the seconds since 1900-01-01 UTC as a 32-bit big-endian number and closes), and the
// setting of the system clock through systemd's timedated.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

class TCorteRed;

// Waits at most this long for a server.
inline constexpr int EsperaServidorHoraMs = 1500;

// The instant a 32-bit value of the protocol stands for. Values below 2^31 lie after the
// counter's roll-over on 7 February 2036.
QDateTime HoraDeRFC868(uint32_t segundos);
uint32_t RFC868DeHora(const QDateTime& hora);

// Reads a server's time; raises std::runtime_error with a Spanish text when it cannot.
// corte, when given, cuts the wait at once from another thread.
QDateTime LeerHoraServidor(const QString& host, uint16_t puerto,
                           int esperaMs = EsperaServidorHoraMs, TCorteRed* corte = nullptr);

// The most a server's time may differ from the PC's for the clock to be set with it: one
// unauthenticated answer must not move the clock by days.
inline constexpr qint64 MaximaDiferenciaHoraSegundos = 24 * 3600;
// Why a server's answer is not to be trusted, empty when it is: it differs from the PC's
// time by more than the limit, or it lies before the last synchronisation that succeeded
// by more than a day (an old answer played again). pc: the PC's time when the answer came.
QString MotivoHoraRechazada(const QDateTime& pc, const QDateTime& servidor,
                            const QDate& ultimaSincro = {});

// Seconds the PC's clock is ahead of the server's, the whole hours left aside (time zones):
// in -1800..1799, so a difference of a few seconds across an hour boundary stays small.
int DiferenciaSegundos(const QDateTime& pc, const QDateTime& servidor);
// "n Segundos".
QString TextoDiferenciaSegundos(int segundos);

// The system clock could not be set (the time was read).
class EAjusteReloj : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Shown when the system does not let the clock be set.
QString MsgAjusteReloj(const QString& motivo);

// Sets the system clock; raises std::runtime_error with the reason when it is not allowed.
// interactivo: the system may ask the user for the right to do it.
using TAjustadorReloj = std::function<void(const QDateTime& hora, bool interactivo)>;
// The system's own: timedated's SetTime over the system bus.
void AjustarRelojSistema(const QDateTime& hora, bool interactivo);
// What synchronising sets the clock with; tests put theirs, so the real clock never changes.
TAjustadorReloj& AjustadorReloj();

struct TResultadoSincro {
    QDateTime HoraPC;       // before the clock was set
    QDateTime HoraServidor; // as the server gave it
};
// Reads the server's time and sets the system clock with it; raises when either fails
// (EAjusteReloj when only the setting did), and when the answer is refused
// (MotivoHoraRechazada, against [Reloj] Sincro Fecha): the clock is then left alone.
TResultadoSincro SincronizarReloj(const QString& host, uint16_t puerto, bool interactivo,
                                  TCorteRed* corte = nullptr, const QDate& ultimaSincro = {});
// [Reloj] Sincro Fecha as a date; invalid when empty or not a date.
QDate FechaSincro(const QString& texto);

// [Reloj] Sincro Fecha of a date: "yyyymmdd".
QString TextoSincroFecha(const QDate& fecha);
