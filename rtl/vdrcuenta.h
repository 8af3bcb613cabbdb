// TVDRCuenta: the paper tape of an adding machine. A list whose lines are the printed tape,
// with a running result (long double) and an active operator, linked to an entry display and
// a total display.
#pragma once

#include "vdrdigit.h"

#include <QListWidget>
#include <QPointer>
#include <QString>

// x as the machine keeps it: rounded to the 18 significant digits it shows, counted from
// `escala` (for a sum, the larger operand), so that amounts typed as decimals add as decimals:
// 0,3 + 0,1 - 0,4 is 0, not the 1E-20 a binary fraction leaves.
long double RedondearCuenta(long double x, long double escala);
// a + b so rounded.
long double SumaCuenta(long double a, long double b);

class TVDRCuenta : public QListWidget {
public:
    explicit TVDRCuenta(QWidget* padre = nullptr);
    ~TVDRCuenta() override;

    int CaracteresLinea = 15;
    bool DecimalActivo = false;
    int Decimales = 3;
    bool FormatoGeneral = true;
    // " " none, "+", "-", "*", "/", "2" (square), "3" (cube), "^" (power); the adding machine
    // sets others of its own ("%", "I").
    QString Operador = QStringLiteral(" ");
    bool OperadorActivo = false;
    int PosicionDecimal = 1;
    bool SeparadorMiles = false;
    long double Valor = 0;

    TVDRLabelNumber* XDato() const { return xDato_; }
    TVDRLabelNumber* XTotal() const { return xTotal_; }
    void SetXDato(TVDRLabelNumber* valor) { xDato_ = valor; }
    void SetXTotal(TVDRLabelNumber* valor) { xTotal_ = valor; }

    // The tape's lines, in order.
    QStringList Lineas() const;

    void AddCadena(const QString& texto);
    void AddComoCadena(const QString& texto, const QString& sufijo);
    void AddComoNumero(long double x, const QString& sufijo);
    void AddLineasEnBlanco(int cuantas);
    void AddSeparador();
    void AddTotal(long double x);
    void Total();

    void Suma(long double x);
    void Resta(long double x);
    void Multiplica(long double x);
    void Divide(long double x);
    // The same, taking the operand from XDato.
    void Sumar();
    void Restar();
    void Multiplicar();
    void Dividir();

    void ElevarAlCuadrado();
    void ElevarAlCubo();
    void ElevarAN(long double exponente);

    void BorrarCuenta();
    void BorrarResultado();

    // Value of a display text: sign, digits and decimal comma ("." thousands are skipped).
    static long double ConvertirANumero(const QString& texto);
    // A number as a tape field: right-aligned in CaracteresLinea characters, never cut.
    QString F(long double x) const;
    QString FS(const QString& texto) const;

private:
    void Operar(QChar operador, long double x);
    void Elevar(QChar operador, long double exponente);
    void Desde(void (TVDRCuenta::*operacion)(long double));
    void MostrarDisplays();
    QPointer<TVDRLabelNumber> xDato_;
    QPointer<TVDRLabelNumber> xTotal_;
};
