// Chart painter: a pie, or bars where every bar may have a colour of its own and several
// series stand side by side over the same labels (income against expenses by month). It paints
// onto any QPainter, so the window's chart control and a report band draw the same picture.
#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

struct TPuntoGrafico {
    QString Etiqueta;
    double Valor = 0;
    QColor Color;
};

class TSerieGrafico {
public:
    QString Nombre;
    // The colour of the points added without one of their own.
    QColor Color = Qt::gray;
    QList<TPuntoGrafico> Puntos;

    void Clear() { Puntos.clear(); }
    void Add(double valor, const QString& etiqueta, const QColor& color = QColor());
    QColor ColorPunto(int i) const;
};

class QFontMetricsF;

enum class TTipoGrafico { Tarta, Barras };

class TGrafico {
public:
    TTipoGrafico Tipo = TTipoGrafico::Barras;
    // The background.
    QColor Color = Qt::white;
    QList<TSerieGrafico> Series;

    // The series i, created (empty) when missing.
    TSerieGrafico& Serie(int i);
    void Limpiar();

    void Pintar(QPainter& p, const QRectF& rect) const;

    // Where the parts go inside rect: one bar per point, group after group, series after series
    // within a group; a bar of a negative value hangs below the zero line, a bar of 0 is flat.
    struct TBarra {
        int Serie = 0;
        int Punto = 0;
        QRectF Rect;
        QColor Color;
    };
    // The value labels left of the bars take what their widest needs in letra.
    QList<TBarra> Barras(const QRectF& rect, const QFont& letra = QFont()) const;
    // The pie: the circle and, per positive point of the first series, its angles in degrees
    // (counter-clockwise from three o'clock, Qt's sense), starting at twelve o'clock.
    struct TPorcion {
        int Punto = 0;
        double Inicio = 0;
        double Amplitud = 0;
        QColor Color;
    };
    QRectF CirculoTarta(const QRectF& rect) const;
    QList<TPorcion> Porciones() const;

private:
    struct TEscala {
        double Minimo = 0, Maximo = 1, Paso = 1;
    };
    TEscala Escala() const;
    // The scale is computed once per paint and handed down.
    QRectF AreaBarras(const QRectF& rect, const QFontMetricsF& fm, const TEscala& e) const;
    QList<TBarra> Barras(const QRectF& area, const TEscala& e) const;
    int Grupos() const;
    void PintarBarras(QPainter& p, const QRectF& rect) const;
    void PintarTarta(QPainter& p, const QRectF& rect) const;
};

// The chart in a window: a control that paints its TGrafico.
class TVistaGrafico : public QWidget {
    Q_OBJECT
public:
    explicit TVistaGrafico(QWidget* padre = nullptr);
    TGrafico Grafico;

protected:
    void paintEvent(QPaintEvent* e) override;
};
