// A loan repaid in equal monthly instalments (French system): the payment and the
// amortization table, shown in money rounded to cents.
#pragma once

#include "vdbmoney.h"

#include <QList>
#include <QString>
#include <QStringList>

// Longest loan the table is written for: a longer one would be millions of lines.
inline constexpr int MaxMensualidades = 9999;

struct TLineaAmortizacion {
    int Periodo = 0;
    Money Amortizacion;
    Money Intereses;
    Money Pendiente; // after this payment
};

struct TPrestamo {
    Money Capital;
    long double InteresAnual = 0; // nominal, in percent
    int Mensualidades = 0;
    Money Cuota;
    QList<TLineaAmortizacion> Tabla;
    Money InteresesPagados;
};

// Computes the payment P = C i / (1 - (1 + i)^-n), rounded to cents, and the table in cents:
// each month's interest is the pending capital times i, rounded; the capital repaid is P minus
// that; the last month repays what is left (its payment adjusts). The interest paid is the
// sum of the interest column, and the capital column sums to C.
// False (and `resultado` untouched) when there is nothing to compute or the figures cannot
// be held: no payments, more than MaxMensualidades, a monthly rate of -100 % or less,
// amounts out of range.
bool CalcularPrestamo(Money capital, long double interesAnual, int mensualidades,
                      TPrestamo& resultado);

// Money format of the reports: "1.234,56 €".
QString FormatoMoneda(Money importe);
// The report text, one line per element.
QStringList LineasInformePrestamo(const TPrestamo& prestamo, const QString& textoCuota);

// Spanish number texts as the calculator's edits hold them: optional sign, digits, one
// decimal comma, optional exponent ("1,5E3"); blanks around. False for anything else.
bool LeerFlotante(const QString& texto, long double& valor);
// Points typed in a number, read as a Spanish user means them: one followed by exactly three
// digits in the integer part separates thousands and goes ("10.000" is ten thousand); any other
// becomes the decimal comma ("5.5", "0.125").
QString PuntosEnNumero(const QString& texto);
