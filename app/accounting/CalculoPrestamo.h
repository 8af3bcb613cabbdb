// A loan repaid in equal monthly instalments (French system): the payment and the
// amortization table in exact money, rounded to cents.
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
    Money Cuota; // every payment but the last, which settles what is left
    QList<TLineaAmortizacion> Tabla;
    Money InteresesPagados;

    // The payment of period k (1-based): the last one may differ by a few cents.
    Money Pago(int k) const;
};

// Computes the payment and the table. The interest of each month is the pending capital
// times the monthly rate, rounded to cents; the last payment repays exactly what is pending.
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
