// The reminder lines of the special dates (anniversaries, expiries, birthdays) and the choice
// of whom to greet today. Plain functions over rows, so the window and the start-up only show.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "vdrfecha.h"

// One row of Aniversarios, Caducas or Cumple. An unreadable date has Valida false.
struct TFilaFecha {
    bool Valida = true;
    TDateTime Fecha = 0;
    QString Descri;
    QString Email;   // birthdays
    QString Enviado; // birthdays: year of the last greeting, as stored
    QString Texto;   // fixed holidays: FECHA as stored, "mm/dd"
    qint64 ID = 0;   // the row in its table; 0 before it is stored
};

// The next time the month and day of fecha come round, today included. A 29 February falls
// on 1 March in years that have none.
TDateTime ProximoAniversario(TDateTime fecha, TDateTime hoy);

QStringList LineasAniversarios(const QList<TFilaFecha>& filas, TDateTime hoy, int dias,
                               bool continuos);
QStringList LineasCaducas(const QList<TFilaFecha>& filas, TDateTime hoy, int dias, bool continuos);
// The rows whose birthday is today and who have an address and no greeting yet this year
// are added to *felicitar (their positions in filas).
QStringList LineasCumpleanos(const QList<TFilaFecha>& filas, TDateTime hoy, int dias,
                             bool continuos, QList<int>* felicitar = nullptr);
