#include "informe.h"

#include "mascara.h"
#include "vdrfecha.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

TElementoInforme& TBandaInforme::Anadir(TTipoElemento tipo, const QRectF& rect,
                                        const QString& texto) {
    TElementoInforme e;
    e.Tipo = tipo;
    e.Rect = rect;
    e.Texto = texto;
    Elementos.append(e);
    return Elementos.last();
}

TBandaInforme& TInforme::AnadirBanda(TTipoBanda tipo, qreal alto) {
    TBandaInforme b;
    b.Tipo = tipo;
    b.Alto = alto;
    Bandas.append(b);
    return Bandas.last();
}

TElementoInforme* TInforme::Elemento(const QString& nombre) {
    for (TBandaInforme& b : Bandas)
        for (TElementoInforme& e : b.Elementos)
            if (e.Nombre == nombre)
                return &e;
    return nullptr;
}

QString TInformePreparado::Volcado() const {
    QString texto;
    for (int i = 0; i < Textos.size(); ++i) {
        texto += QStringLiteral("--- Página %1\n").arg(i + 1);
        for (const QString& t : Textos[i])
            texto += t + u'\n';
    }
    return texto;
}

QImage TInformePreparado::Renderizar(int pagina) const {
    QImage imagen(TamanoPagina, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    if (pagina >= 1 && pagina <= Paginas.size()) {
        QPainter p(&imagen);
        p.drawPicture(0, 0, Paginas[pagina - 1]);
    }
    return imagen;
}

void TInformePreparado::Imprimir(QPrinter& impresora) const {
    QPainter p;
    if (!p.begin(&impresora))
        return;
    const QRectF destino = impresora.pageRect(QPrinter::DevicePixel);
    const qreal escala =
        std::min(destino.width() / TamanoPagina.width(), destino.height() / TamanoPagina.height());
    for (int i = 0; i < Paginas.size(); ++i) {
        if (i > 0)
            impresora.newPage();
        p.save();
        p.scale(escala, escala);
        p.drawPicture(0, 0, Paginas[i]);
        p.restore();
    }
    p.end();
}

namespace {

// Fonts are sized in pixels at 96 dpi so pages look the same on every device.
QFont FuenteFija(QFont f) {
    if (f.pixelSize() <= 0)
        f.setPixelSize(qRound(f.pointSizeF() * 96.0 / 72.0));
    return f;
}

// The value of a field of the current row; nothing for a field the source lacks.
QVariant Valor(const TDataSetVdr* fuente, const QString& campo) {
    if (!fuente || fuente->Eof() || !fuente->HasField(campo))
        return {};
    const QVariant v = fuente->GetValue(campo);
    // Money is shown like any other amount.
    return v.metaType() == QMetaType::fromType<Money>() ? QVariant(v.value<Money>().AsDouble()) : v;
}

bool Crece(const TElementoInforme& e) {
    return e.Tipo == TTipoElemento::Memo || e.Tipo == TTipoElemento::TextoRico;
}

class TMaquetador {
public:
    TMaquetador(const TInforme& informe, TInformePreparado& salida) : inf_(informe), sal_(salida) {}

    void Ejecutar() {
        sal_ = TInformePreparado();
        sal_.TamanoPagina = inf_.TamanoPagina();
        const TBandaInforme* pie = Banda(TTipoBanda::PiePagina);
        limite_ = sal_.TamanoPagina.height() - inf_.Margen - (pie ? pie->Alto : 0);
        NuevaPagina();
        if (const TBandaInforme* t = Banda(TTipoBanda::Titulo))
            Imprimir(*t);
        if (TDataSetVdr* f = inf_.Fuente) {
            QList<QVariant> gruposPrevios;
            bool primera = true;
            for (f->First(); !f->Eof(); f->Next()) {
                int g = 0;
                for (const TBandaInforme& b : inf_.Bandas) {
                    if (b.Tipo != TTipoBanda::Grupo)
                        continue;
                    const QVariant v = Valor(f, b.CampoGrupo);
                    if (primera || g >= gruposPrevios.size() || gruposPrevios[g] != v) {
                        if (g < gruposPrevios.size())
                            gruposPrevios[g] = v;
                        else
                            gruposPrevios.append(v);
                        // Inner groups restart when an outer one changes.
                        while (gruposPrevios.size() > g + 1)
                            gruposPrevios.removeLast();
                        Imprimir(b);
                    }
                    ++g;
                }
                primera = false;
                for (const TBandaInforme& b : inf_.Bandas)
                    if (b.Tipo == TTipoBanda::Detalle)
                        Imprimir(b);
            }
        }
        if (const TBandaInforme* r = Banda(TTipoBanda::Resumen))
            Imprimir(*r);
        CerrarPagina();
    }

private:
    const TBandaInforme* Banda(TTipoBanda tipo) const {
        for (const TBandaInforme& b : inf_.Bandas)
            if (b.Tipo == tipo)
                return &b;
        return nullptr;
    }

    void NuevaPagina() {
        sal_.Paginas.append(QPicture());
        sal_.Textos.append(QStringList());
        pintor_ = std::make_unique<QPainter>(&sal_.Paginas.last());
        pintor_->setClipRect(QRect(QPoint(0, 0), sal_.TamanoPagina));
        y_ = inf_.Margen;
        if (const TBandaInforme* c = Banda(TTipoBanda::CabeceraColumnas))
            Pintar(*c, Alto(*c));
    }

    void CerrarPagina() {
        if (const TBandaInforme* pie = Banda(TTipoBanda::PiePagina)) {
            y_ = limite_;
            Pintar(*pie, pie->Alto);
        }
        pintor_->end();
        pintor_.reset();
    }

    void Imprimir(const TBandaInforme& b) {
        const qreal alto = Alto(b);
        if (y_ + alto > limite_ && y_ > inf_.Margen + CabeceraAlto()) {
            CerrarPagina();
            NuevaPagina();
        }
        Pintar(b, alto);
    }

    qreal CabeceraAlto() const {
        const TBandaInforme* c = Banda(TTipoBanda::CabeceraColumnas);
        return c ? c->Alto : 0;
    }

    QString TextoDe(const TElementoInforme& e) const {
        switch (e.Tipo) {
        case TTipoElemento::Etiqueta:
            return e.Texto;
        case TTipoElemento::Memo:
        case TTipoElemento::TextoRico:
            return e.Campo.isEmpty() ? e.Texto : Valor(inf_.Fuente, e.Campo).toString();
        case TTipoElemento::Campo: {
            const QVariant v = Valor(inf_.Fuente, e.Texto);
            if (!e.Mascara.isEmpty() &&
                (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int))
                return FormatearMascara(e.Mascara, v.toDouble());
            if (v.typeId() == QMetaType::Double)
                return FormatoFloat(v.toDouble());
            return v.toString();
        }
        case TTipoElemento::DatoSistema:
            switch (e.Dato) {
            case TDatoSistema::NumeroPagina:
                return QString::number(sal_.Paginas.size());
            case TDatoSistema::Fecha:
                return FormatoFecha(Date());
            case TDatoSistema::Hora:
                return FormatoHora(Now());
            case TDatoSistema::FechaHora:
                return FormatoFechaHora(Now());
            }
            break;
        default:
            break;
        }
        return QString();
    }

    std::unique_ptr<QTextDocument> Documento(const TElementoInforme& e) const {
        auto d = std::make_unique<QTextDocument>();
        d->setDefaultFont(FuenteFija(e.Fuente));
        d->setDocumentMargin(0);
        const QString texto = TextoDe(e);
        if (e.Tipo == TTipoElemento::TextoRico)
            d->setHtml(texto);
        else
            d->setPlainText(texto);
        d->setTextWidth(e.Rect.width());
        return d;
    }

    // The band's height once its growing elements hold their whole text.
    qreal Alto(const TBandaInforme& b) const {
        qreal alto = b.Alto;
        for (const TElementoInforme& e : b.Elementos)
            if (Crece(e))
                alto = std::max(alto, e.Rect.top() + Documento(e)->size().height());
        // A band never grows beyond a page.
        return std::min(alto, limite_ - inf_.Margen - CabeceraAlto());
    }

    void Pintar(const TBandaInforme& b, qreal alto) {
        QPainter& p = *pintor_;
        QStringList& textos = sal_.Textos.last();
        for (const TElementoInforme& e : b.Elementos) {
            QRectF r = e.Rect.translated(inf_.Margen, y_);
            if (Crece(e))
                r.setBottom(y_ + alto);
            switch (e.Tipo) {
            case TTipoElemento::Imagen: {
                QImage imagen;
                imagen.loadFromData(Valor(inf_.Fuente, e.Texto).toByteArray());
                if (!imagen.isNull()) {
                    const QSizeF s = QSizeF(imagen.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    const QRectF destino(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
                    p.drawImage(destino, imagen);
                }
                break;
            }
            case TTipoElemento::Pintura:
                if (e.Pintar) {
                    p.save();
                    e.Pintar(p, r);
                    p.restore();
                }
                break;
            case TTipoElemento::Memo:
            case TTipoElemento::TextoRico: {
                auto d = Documento(e);
                p.save();
                p.translate(r.topLeft());
                QAbstractTextDocumentLayout::PaintContext ctx;
                ctx.clip = QRectF(0, 0, r.width(), r.height());
                p.setClipRect(ctx.clip, Qt::IntersectClip);
                d->documentLayout()->draw(&p, ctx);
                p.restore();
                if (!d->isEmpty())
                    textos.append(d->toPlainText());
                break;
            }
            default: {
                const QString t = TextoDe(e);
                p.setFont(FuenteFija(e.Fuente));
                p.setPen(Qt::black);
                p.drawText(r, int(e.Alineacion) | Qt::TextSingleLine, t);
                if (!t.isEmpty())
                    textos.append(t);
            }
            }
        }
        y_ += alto;
    }

    const TInforme& inf_;
    TInformePreparado& sal_;
    std::unique_ptr<QPainter> pintor_;
    qreal y_ = 0;
    qreal limite_ = 0;
};

} // namespace

void TInforme::Preparar() {
    TMaquetador(*this, preparado_).Ejecutar();
}
