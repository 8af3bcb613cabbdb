// Seven-segment displays: TVDRDigit (the display), TVDRLabelNumber (a calculator display with
// key entry and maths in long double) and TVDRClock (a seven-segment clock).
#pragma once

#include "vdrcolor.h"

#include <QString>
#include <QWidget>

class QPainter;
class QTimer;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TAngularConversion { acDEG, acRAD, acGRAD };
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// "ERROR": what a calculator display shows instead of a value it cannot give.
extern const char* const SErrorCalculo;

// One character of the segment table: flags a b c d e f g, upper and lower bar,
// upper and lower colon dot, point.
struct TDato {
    char Caracter;
    bool Seg[12];
};
inline constexpr int NumSegmentos = 30;
extern const TDato Segment[NumSegmentos];
// The row of a character, or nullptr when the display has no picture for it.
const TDato* BuscarSegmento(QChar c);

// The significant decimal digits of a value rounded to `precision` digits (1-18), with no
// trailing zeros ("0" for zero), and how many of them stand before the point. Worked without
// the process locale: under es_ES printf writes a decimal comma.
struct TDecimal {
    bool negativo = false;
    QString digitos;
    int exponente = 0;
};
TDecimal Descomponer(long double v, int precision);

// Float to text with "," decimals and "." thousands, rounded to `precision` significant
// digits (1-18); general format picks fixed or scientific ("1,5E20") by size.
QString FloatToStrF(long double valor, TFloatFormat formato, int precision, int digitos);

class TVDRDigit : public QWidget {
public:
    explicit TVDRDigit(QWidget* padre = nullptr);

    TAlignment Alignment() const { return alineacion_; }
    bool Border() const { return borde_; }
    // The text as shown: upper case, blanks around removed, padded for the alignment.
    QString Text() const { return texto_; }
    TColor Color() const { return color_; }
    TColor FontColor() const { return colorFuente_; }
    int SegmentWidth() const { return anchoSegmento_; }
    int TopSpace() const { return espacioArriba_; }
    int LeftSpace() const { return espacioIzquierda_; }
    int InterSpace() const { return espacioEntre_; }
    int NumDigits() const { return numDigitos_; }

    void SetAlineacion(TAlignment valor);
    void SetBorder(bool valor);
    void SetText(const QString& valor);
    void SetColor(TColor valor);
    void SetFontColor(TColor valor);
    void SetSegmentWidth(int valor);
    void SetTopSpace(int valor);
    void SetLeftSpace(int valor);
    void SetInterSpace(int valor);
    // 1 to 32 cells.
    void SetNumDigits(int valor);

    void FastPaint() { repaint(); }
    // The display as a picture of the widget's size (what paintEvent draws).
    QImage Dibujar() const;
    // One character into the cell (x, y, w, h) in the painter's current colour.
    static void DrawDigit(QPainter& p, int x, int y, int w, int h, QChar caracter,
                          int anchoSegmento);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    void Normalizar();
    TAlignment alineacion_ = TAlignment::taLeftJustify;
    bool borde_ = true;
    QString base_; // upper case and trimmed
    QString texto_;
    TColor color_ = clBtnFace;
    TColor colorFuente_ = clBlack;
    int anchoSegmento_ = 2;
    int espacioArriba_ = 3;
    int espacioIzquierda_ = 3;
    int espacioEntre_ = 3;
    int numDigitos_ = 8;
};

class TVDRLabelNumber : public TVDRDigit {
public:
    explicit TVDRLabelNumber(QWidget* padre = nullptr);

    TAngularConversion ConversionAngular = TAngularConversion::acDEG;
    int Decimales = 3;
    bool FormatoGeneral = true;
    bool SeparadorMiles = false;

    long double Valor() const { return valor_; }
    // Stores X and shows it, only when X differs from the current value.
    void SetValor(long double x);
    // Stores and shows X (always) and ends the entry.
    void PonerNumero(long double x);
    void Borrar();
    void AddDigito(int digito);
    void ActivarDecimal();
    bool EntradaActiva() const { return entrada_; }

    void CambiarSigno();
    void Inversa();
    void Raiz();
    void Cuadrado();
    void Cubo();
    void ElevadoA(long double exponente);
    void Factorial();
    void LogB10();
    void LogB2();
    void LogNatural();
    void Aleatorio();
    void Seno();
    void Coseno();
    void Tangente();
    void Cotangente();
    void ArcoSeno();
    void ArcoCoseno();
    void ArcoTangente();
    void SenoHyperbolico();
    void CosenoHyperbolico();
    void TangenteHyperbolica();
    void ArcoSenoHyperbolico();
    void ArcoCosenoHyperbolico();
    void ArcoTangenteHyperbolica();

    // Display text of a value: "ERROR" when it cannot fit the cells.
    QString _ConvertirACadena(long double x) const;
    // Value of a display text: its sign, digits and decimal comma; anything else is dropped.
    static long double _ConvertirANumero(const QString& texto);
    void _Desactivar();

private:
    // Replaces Valor by f(Valor); a result that is not a finite number shows "ERROR".
    template <class F> void Aplicar(F f);
    long double ARadianes(long double x) const;
    long double DeRadianes(long double x) const;
    long double valor_ = 0;
    bool entrada_ = false;
    bool comaPuesta_ = false;
    int posicionDecimal_ = 1;
};

class TVDRClock : public TVDRDigit {
public:
    explicit TVDRClock(QWidget* padre = nullptr);
    bool Active() const { return activo_; }
    void SetActive(bool valor);
    // Shows the current time "hh:nn:ss".
    void MostrarHora();

private:
    QTimer* temporizador_;
    bool activo_ = false;
};
