// Each page is replayed on a paint device that draws nothing and notes every run of text with
// the room it was given.
#include "informe_prueba.h"

#include "informe.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QSet>
#include <vector>

namespace prueba {

namespace {

// A run of text as drawn: its extent on the page and the part of the page it may show in.
struct TTrazo {
    QString texto;
    QRectF caja;     // advance width by ascent + descent, page coordinates
    QRectF recuadro; // the clip in force, page coordinates; empty when none
};

class TMotorMedidor : public QPaintEngine {
public:
    TMotorMedidor() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<TTrazo> trazos;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Only text is measured: every other drawing is ignored.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& ti) override {
        const QPainter* pintor = painter();
        const QTransform t = pintor->combinedTransform();
        const QRectF caja(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
        const QRectF recuadro =
            pintor->hasClipping() ? t.mapRect(pintor->clipBoundingRect()) : QRectF();
        trazos.push_back({ti.text(), t.mapRect(caja), recuadro});
    }
    Type type() const override { return QPaintEngine::User; }
};

class TMedidor : public QPaintDevice {
public:
    explicit TMedidor(QSize tamano) : tamano_(tamano), dpi_(QPicture().logicalDpiX()) {}
    TMotorMedidor motor;
    QPaintEngine* paintEngine() const override { return const_cast<TMotorMedidor*>(&motor); }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return tamano_.width();
        case PdmHeight:
            return tamano_.height();
        case PdmWidthMM:
            return qRound(tamano_.width() * 25.4 / dpi_);
        case PdmHeightMM:
            return qRound(tamano_.height() * 25.4 / dpi_);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize tamano_;
    int dpi_;
};

// Half a pixel of slack: rounding of the layout, never a visible loss.
constexpr qreal Holgura = 0.5;

bool Dentro(const QRectF& caja, const QRectF& recuadro) {
    return caja.left() >= recuadro.left() - Holgura && caja.right() <= recuadro.right() + Holgura &&
           caja.top() >= recuadro.top() - Holgura && caja.bottom() <= recuadro.bottom() + Holgura;
}

// Where a run of text may show: its clip within the page.
QRectF Sitio(const TTrazo& t, const QRectF& pagina) {
    return t.recuadro.isNull() ? pagina : t.recuadro & pagina;
}

QString Medidas(const QRectF& r) {
    return QStringLiteral("%1×%2 en (%3, %4)")
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1)
        .arg(r.left(), 0, 'f', 1)
        .arg(r.top(), 0, 'f', 1);
}

} // namespace

QStringList TextosCortados(const TInformePreparado& informe) {
    const QRectF pagina(QPointF(0, 0), QSizeF(informe.TamanoPagina));
    std::vector<std::vector<TTrazo>> paginas;
    // A text laid out just outside its clip (the line a flowing band left for the next page)
    // does not show there; it is lost only when it shows whole nowhere.
    QSet<QString> enteros;
    for (const QPicture& dibujo : informe.Paginas) {
        TMedidor medidor(informe.TamanoPagina);
        {
            QPainter p(&medidor);
            p.drawPicture(0, 0, dibujo);
        }
        for (const TTrazo& t : medidor.motor.trazos)
            if (Dentro(t.caja, Sitio(t, pagina)))
                enteros.insert(t.texto);
        paginas.push_back(std::move(medidor.motor.trazos));
    }
    QStringList cortados;
    for (size_t n = 0; n < paginas.size(); ++n) {
        const std::vector<TTrazo>& trazos = paginas[n];
        const QString donde = QStringLiteral("Página %1: «%2» ").arg(n + 1);
        for (size_t i = 0; i < trazos.size(); ++i) {
            const TTrazo& t = trazos[i];
            if (t.texto.trimmed().isEmpty())
                continue;
            const QRectF sitio = Sitio(t, pagina);
            const QRectF visible = t.caja & sitio;
            const bool oculto = visible.width() < 1 || visible.height() < 1;
            if (!Dentro(t.caja, sitio) && !(oculto && enteros.contains(t.texto)))
                cortados << donde.arg(t.texto) + QStringLiteral("necesita ") + Medidas(t.caja) +
                                QStringLiteral(" y tiene ") + Medidas(sitio);
            for (size_t j = i + 1; j < trazos.size(); ++j) {
                const TTrazo& otro = trazos[j];
                if (otro.texto.trimmed().isEmpty())
                    continue;
                // What shows of each: a cut text is reported once, as cut.
                const QRectF comun = visible & (otro.caja & Sitio(otro, pagina));
                if (comun.width() > 1 && comun.height() > 1)
                    cortados << donde.arg(t.texto) + QStringLiteral("se pisa con «") + otro.texto +
                                    QStringLiteral("»");
            }
        }
    }
    return cortados;
}

} // namespace prueba
