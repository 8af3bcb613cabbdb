// TDateTime (days since 1899-12-30, the time as the fraction) and the fixed Spanish
// date, time and number formats the whole program shows and stores.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

using TDateTime = double;

bool TryEncodeDate(int anyo, int mes, int dia, TDateTime& resultado);
// Raises std::invalid_argument for an impossible date, as the date routines of the platform did.
TDateTime EncodeDate(int anyo, int mes, int dia);
TDateTime EncodeTime(int hora, int minuto, int segundo, int milisegundo = 0);
void DecodeDate(TDateTime fecha, int& anyo, int& mes, int& dia);
void DecodeTime(TDateTime fecha, int& hora, int& minuto, int& segundo, int& milisegundo);
int YearOf(TDateTime fecha);

// The date part alone (midnight), the time part alone (fraction of a day).
TDateTime DateOf(TDateTime fecha);
TDateTime TimeOf(TDateTime fecha);

// 1 Sunday ... 7 Saturday, as the platform numbered weekdays.
int DayOfWeek(TDateTime fecha);
// 1 Monday ... 7 Sunday.
int DayOfTheWeek(TDateTime fecha);

TDateTime Now();
TDateTime Date();

QDate AQDate(TDateTime fecha);
QDateTime AQDateTime(TDateTime fecha);
TDateTime DeQDate(const QDate& fecha);
TDateTime DeQDateTime(const QDateTime& fecha);
// The instant a wall-clock time written by the user stands for, through the local zone's
// rules: in the hour repeated when the clock goes back, the later one; in the hour skipped
// when it goes forward, as far past the change as the time is past its start (02:30 is 03:30).
QDateTime InstanteLocal(TDateTime hora);

// Spanish names: day 1 = Monday; month 1 = January.
QString NombreDiaLargo(int diaLunesPrimero);
QString NombreDiaCorto(int diaLunesPrimero);
QString NombreMesLargo(int mes);
QString NombreMesCorto(int mes);

// "dd/mm/yyyy", "hh:nn:ss" and both separated by a blank.
QString FormatoFecha(TDateTime fecha);
QString FormatoHora(TDateTime fecha);
QString FormatoFechaHora(TDateTime fecha);

// Delphi-style patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz,
// text in double or single quotes copied as it is, "/" and ":" as themselves.
QString FormatDateTime(const QString& patron, TDateTime fecha);

// Reads "d/m/yyyy" (two-digit years in 1950-2049), "h:n[:s]" and a date followed by a time.
bool LeerFecha(const QString& texto, TDateTime& fecha);
bool LeerHora(const QString& texto, TDateTime& hora);
bool LeerFechaHora(const QString& texto, TDateTime& fechaHora);

// Numbers with "," as decimal separator and "." grouping thousands.
QString FormatoNumero(double valor, int decimales, bool miles = true);
// General format: the shortest text that reads back as the same double, "," decimals.
QString FormatoFloat(double valor);
bool LeerNumero(const QString& texto, double& valor);
