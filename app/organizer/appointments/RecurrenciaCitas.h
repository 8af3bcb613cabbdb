// Recurring appointments without widgets: the checks of the dialog's recurrence fields, in the
// order the user is told about them, and the occurrences of a daily, weekly or monthly series.
#pragma once

#include "vdrfecha.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

enum class TCicloCita { Diario = 0, Semanal = 1, Mensual = 2 };

// Weekday bits, Monday first.
enum TDiaSemanaCita : unsigned {
    dsLunes = 1,
    dsMartes = 2,
    dsMiercoles = 4,
    dsJueves = 8,
    dsViernes = 16,
    dsSabado = 32,
    dsDomingo = 64
};

struct TRecurrencia {
    TCicloCita Ciclo = TCicloCita::Diario;
    int Cada = 1;           // days, weeks or months
    unsigned Dias = 0;      // weekly: TDiaSemanaCita bits
    bool UltimoDia = false; // monthly: "El último día." instead of "El día:"
    int ElDia = 1;
    TDateTime Hasta = 0; // last date an occurrence may end on
};

// The recurrence fields as typed.
struct TCamposRecurrencia {
    TDateTime Desde = 0; // the appointment's start date
    TDateTime Hasta = 0;
    int Pagina = 0; // page of Ciclos
    QString CadaDias, CadaSemanas, CadaMeses, ElDia;
    unsigned Dias = 0;
    bool UltimoDia = false;
};

// The first field refused: its message, the page that shows it and the control's objectName.
struct TErrorRecurrencia {
    QString Mensaje;
    int Pagina = -1; // -1: the dates
    QString Control;
};

inline const QString MsgHastaDesde =
    QStringLiteral("Compruebe que la fecha \"Hasta\" sea superior a la fecha \"DESDE\".");
inline const QString MsgSinOcurrencias =
    QStringLiteral("Con estos datos de repetición no queda ninguna cita entre las fechas "
                   "\"Desde\" y \"Hasta\".");

// Checks "Hasta", then "Dias", "Semanas", "Meses" and "Dia" whatever the page; a step below 1
// ("Meses" 0 counts as 1) or a negative day is refused as not an integer would be. On success
// fills r.
std::optional<TErrorRecurrencia> ValidarRecurrencia(const TCamposRecurrencia& campos,
                                                    TRecurrencia& r);

// The series "yyyymmddhhnnss" of its first start.
QString CodigoSerie(TDateTime comienzo);

// The (start, finish) of every occurrence, the appointment itself first when it falls on the
// cycle. Each occurrence keeps the appointment's length.
QVector<QPair<TDateTime, TDateTime>> GenerarOcurrencias(TDateTime comienzo, TDateTime fin,
                                                        const TRecurrencia& r);
