#include "informe.h"

#include "DocumentoNotas.h"
#include "LectorRtf.h"
#include "mascara.h"
#include "segundoplano.h"
#include "vdrfecha.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

TElementoInforme& TBandaInforme::Anadir(TTipoElemento tipo, const QRectF& rect,
                                        const QString& texto) {
    TElementoInforme e;
    e.Tipo = tipo;
    e.Rect = rect;
    e.Texto = texto;
    Elementos.push_back(e);
    return Elementos.back();
}

TBandaInforme& TInforme::AnadirBanda(TTipoBanda tipo, qreal alto) {
    TBandaInforme b;
    b.Tipo = tipo;
    b.Alto = alto;
    Bandas.push_back(b);
    return Bandas.back();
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
        const QPicture dibujo = Paginas[pagina - 1];
        QPainter p(&imagen);
        p.drawPicture(0, 0, dibujo);
    }
    return imagen;
}

bool TInformePreparado::Imprimir(QPrinter& impresora) const {
    if (Cancelado)
        return true;
    QPainter p;
    if (!p.begin(&impresora))
        return false;
    const QRectF destino = impresora.pageRect(QPrinter::DevicePixel);
    // A picture replays at the printer's resolution by itself (its pixels are 96 dpi ones):
    // only the fit to the page is left to scale, or a high-resolution printer gets a corner.
    const QPicture muestra;
    const qreal dpiX = qreal(impresora.logicalDpiX()) / muestra.logicalDpiX();
    const qreal dpiY = qreal(impresora.logicalDpiY()) / muestra.logicalDpiY();
    const qreal escala = std::min(destino.width() / (TamanoPagina.width() * dpiX),
                                  destino.height() / (TamanoPagina.height() * dpiY));
    for (int i = 0; i < Paginas.size(); ++i) {
        if (i > 0)
            impresora.newPage();
        p.save();
        p.scale(escala, escala);
        const QPicture dibujo = Paginas[i];
        p.drawPicture(0, 0, dibujo);
        p.restore();
    }
    return p.end();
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
    // A date field shows as a date; an empty one (0 or before) as nothing. A date and time
    // field shows its time only when it has one.
    const TTipoCampo tipo = fuente->FieldType(campo);
    if (tipo == TTipoCampo::Date || tipo == TTipoCampo::DateTime) {
        const double d = v.toDouble();
        if (d <= 0)
            return QString();
        return tipo == TTipoCampo::DateTime && TimeOf(d) != 0 ? FormatoFechaHora(d)
                                                              : FormatoFecha(d);
    }
    // Money is shown like any other amount.
    return v.metaType() == QMetaType::fromType<Money>() ? QVariant(v.value<Money>().AsDouble()) : v;
}

bool Crece(const TElementoInforme& e) {
    return e.Tipo == TTipoElemento::Memo || e.Tipo == TTipoElemento::TextoRico ||
           e.Tipo == TTipoElemento::TextoRtf;
}

// Rich text carries point sizes, which would be laid out at the screen's resolution; pages are
// 96 dpi whatever the screen, so every size becomes pixels.
void PuntosAPixeles(QTextDocument& d) {
    struct TTramo {
        int desde, hasta;
        QTextCharFormat formato;
    };
    std::vector<TTramo> tramos;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCharFormat formato = f.charFormat();
            const qreal puntos = formato.fontPointSize();
            if (puntos <= 0)
                continue;
            formato.clearProperty(QTextFormat::FontPointSize);
            formato.setProperty(QTextFormat::FontPixelSize, qRound(puntos * 96.0 / 72.0));
            tramos.push_back({f.position(), f.position() + f.length(), formato});
        }
    QTextCursor c(&d);
    for (const TTramo& t : tramos) {
        c.setPosition(t.desde);
        c.setPosition(t.hasta, QTextCursor::KeepAnchor);
        c.setCharFormat(t.formato);
    }
}

// A stored rich-text blob: the notes manager's container, RTF, or plain text.
void CargarRtf(const QByteArray& datos, QTextDocument& d) {
    if (!CargarDocumentoNotas(datos, &d))
        CargarTextoORtf(datos, &d);
    PuntosAPixeles(d);
}

} // namespace

std::unique_ptr<QTextDocument> DocumentoCelda(const TEstiloCelda& estilo, const QString& texto,
                                              const QByteArray& rtf) {
    auto d = std::make_unique<QTextDocument>();
    d->setDefaultFont(estilo.Fuente);
    d->setDocumentMargin(0);
    switch (estilo.Clase) {
    case TClaseCelda::Rtf:
        CargarRtf(rtf, *d);
        break;
    case TClaseCelda::Html:
        d->setHtml(texto);
        break;
    case TClaseCelda::Texto: {
        // Plain text lines up as its cell says (a column of amounts to the right).
        QTextOption opcion = d->defaultTextOption();
        opcion.setAlignment(estilo.Alineacion & Qt::AlignHorizontal_Mask);
        d->setDefaultTextOption(opcion);
        d->setPlainText(texto);
        break;
    }
    }
    d->setTextWidth(estilo.Ancho);
    return d;
}

namespace {

TEstiloCelda EstiloDe(const TElementoInforme& e) {
    TEstiloCelda estilo;
    estilo.Clase = e.Tipo == TTipoElemento::TextoRtf    ? TClaseCelda::Rtf
                   : e.Tipo == TTipoElemento::TextoRico ? TClaseCelda::Html
                                                        : TClaseCelda::Texto;
    estilo.Fuente = FuenteFija(e.Fuente);
    estilo.Alineacion = e.Alineacion;
    estilo.Ancho = e.Rect.width();
    return estilo;
}

// The text lines of a laid-out document, top and bottom in its own coordinates, in order.
struct TLineaTexto {
    qreal arriba, abajo;
    QString texto;
    bool nuevoParrafo; // the first line of its paragraph
};

std::vector<TLineaTexto> LineasDe(const QTextDocument& d) {
    std::vector<TLineaTexto> lineas;
    QAbstractTextDocumentLayout* maquetacion = d.documentLayout();
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        if (!l || !b.isVisible())
            continue;
        const qreal origen = maquetacion->blockBoundingRect(b).top() - l->boundingRect().top();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine linea = l->lineAt(i);
            lineas.push_back({origen + linea.y(), origen + linea.y() + linea.height(),
                              b.text().mid(linea.textStart(), linea.textLength()), i == 0});
        }
    }
    std::stable_sort(lineas.begin(), lineas.end(), [](const TLineaTexto& a, const TLineaTexto& b) {
        return a.arriba < b.arriba;
    });
    return lineas;
}

class TMaquetador {
public:
    TMaquetador(const TInforme& informe, TInformePreparado& salida) : inf_(informe), sal_(salida) {}

    // avance, when given, counts the rows laid out and stops the work when cancelled.
    void Ejecutar(TAvanceTrabajo* avance = nullptr) {
        sal_ = TInformePreparado();
        sal_.TamanoPagina = inf_.TamanoPagina();
        const TBandaInforme* pie = Banda(TTipoBanda::PiePagina);
        limite_ = sal_.TamanoPagina.height() - inf_.Margen - (pie ? pie->Alto : 0);
        // The title heads the first page; the column header goes under it there.
        NuevaPagina(false);
        if (const TBandaInforme* t = Banda(TTipoBanda::Titulo))
            Imprimir(*t);
        PintarCabecera();
        if (TDataSetVdr* f = inf_.Fuente) {
            if (inf_.SoloFilaActual) {
                if (!f->Eof())
                    Fila(f);
            } else {
                for (f->First(); !f->Eof(); f->Next()) {
                    if (avance) {
                        if (avance->Cancelado)
                            throw TTrabajoCancelado();
                        ++avance->Hecho;
                    }
                    Fila(f);
                }
            }
        }
        if (const TBandaInforme* r = Banda(TTipoBanda::Resumen))
            Imprimir(*r);
        CerrarPagina();
    }

private:
    // The group bands whose field changed, then the detail bands, for the current row.
    void Fila(TDataSetVdr* f) {
        int g = 0;
        for (const TBandaInforme& b : inf_.Bandas) {
            if (b.Tipo != TTipoBanda::Grupo)
                continue;
            const QVariant v = Valor(f, b.CampoGrupo);
            if (primera_ || g >= gruposPrevios_.size() || gruposPrevios_[g] != v) {
                if (g < gruposPrevios_.size())
                    gruposPrevios_[g] = v;
                else
                    gruposPrevios_.append(v);
                // Inner groups restart when an outer one changes.
                while (gruposPrevios_.size() > g + 1)
                    gruposPrevios_.removeLast();
                Imprimir(b);
            }
            ++g;
        }
        primera_ = false;
        for (const TBandaInforme& b : inf_.Bandas)
            if (b.Tipo == TTipoBanda::Detalle)
                Imprimir(b);
    }

    const TBandaInforme* Banda(TTipoBanda tipo) const {
        for (const TBandaInforme& b : inf_.Bandas)
            if (b.Tipo == tipo)
                return &b;
        return nullptr;
    }

    void NuevaPagina(bool conCabecera = true) {
        dibujo_.emplace(sal_.Paginas.NuevaPagina());
        textos_.clear();
        ++numeroPagina_;
        tinta_ = false;
        dibujo_->Recortar(QRect(QPoint(0, 0), sal_.TamanoPagina));
        y_ = inf_.Margen;
        if (conCabecera)
            PintarCabecera();
    }

    void PintarCabecera() {
        if (const TBandaInforme* c = Banda(TTipoBanda::CabeceraColumnas))
            Pintar(*c, Alto(*c));
    }

    void CerrarPagina() {
        if (const TBandaInforme* pie = Banda(TTipoBanda::PiePagina)) {
            y_ = limite_;
            Pintar(*pie, pie->Alto);
        }
        sal_.Paginas.append(*dibujo_);
        sal_.Textos.append(textos_);
        dibujo_.reset();
    }

    void Imprimir(const TBandaInforme& b) {
        if (b.Partible) {
            ImprimirPartible(b);
            return;
        }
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
        case TTipoElemento::TextoRtf:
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
                return QString::number(numeroPagina_);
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

    // What a growing cell holds for the current row: its text, or its rich-text blob.
    struct TContenidoCelda {
        QString texto;
        QByteArray rtf;
    };
    TContenidoCelda ContenidoCelda(const TElementoInforme& e) const {
        if (e.Tipo != TTipoElemento::TextoRtf)
            return {TextoDe(e), {}};
        return {{},
                e.Campo.isEmpty() ? e.Texto.toUtf8() : Valor(inf_.Fuente, e.Campo).toByteArray()};
    }

    // The document of a growing cell for the current row. A listing repeats its concepts (and
    // often its descriptions) row after row: a text laid out once in a cell is drawn again from
    // the same document, which draws the same each time.
    struct TCeldaHecha {
        std::shared_ptr<QTextDocument> d;
        TContenidoCelda contenido;
    };
    TCeldaHecha Celda(const TElementoInforme& e) const {
        TContenidoCelda c = ContenidoCelda(e);
        if (e.Tipo == TTipoElemento::TextoRtf)
            return {DocumentoCelda(EstiloDe(e), c.texto, c.rtf), std::move(c)};
        auto& hechos = maquetados_[&e];
        auto& d = hechos[c.texto];
        if (!d) {
            // Many different texts: keep the latest ones only.
            if (hechos.size() > MaquetadosPorCelda) {
                hechos.clear();
                return Celda(e);
            }
            d = DocumentoCelda(EstiloDe(e), c.texto, c.rtf);
        }
        return {d, std::move(c)};
    }
    static constexpr qsizetype MaquetadosPorCelda = 256;

    // The band's height once its growing elements hold their whole text. The documents laid
    // out for it are kept for the band's drawing, which follows.
    qreal Alto(const TBandaInforme& b) const {
        qreal alto = b.Alto;
        for (const TElementoInforme& e : b.Elementos)
            if (Crece(e)) {
                auto& c = documentos_[&e];
                c = Celda(e);
                alto = std::max(alto, e.Rect.top() + c.d->size().height());
            }
        // A band never grows beyond a page.
        return std::min(alto, limite_ - inf_.Margen - CabeceraAlto());
    }

    struct TDocumentoBanda {
        const TElementoInforme* e;
        std::unique_ptr<QTextDocument> d;
        TContenidoCelda contenido;
        std::vector<TLineaTexto> lineas;
    };

    // The highest cut in (desde, hasta], band coordinates, that splits no line of a document
    // placed at `origen`; desde when every place would split one.
    static qreal Corte(const std::vector<TLineaTexto>& lineas, qreal origen, qreal desde,
                       qreal hasta) {
        const bool parte = std::any_of(lineas.begin(), lineas.end(), [&](const TLineaTexto& l) {
            return l.arriba + origen < hasta && l.abajo + origen > hasta;
        });
        if (!parte)
            return hasta;
        qreal mejor = desde;
        qreal fondo = -1e9;
        for (const TLineaTexto& l : lineas) {
            const qreal arriba = l.arriba + origen;
            if (arriba > hasta)
                break;
            // A line whose every predecessor ends above it starts a clean cut.
            if (arriba > desde && fondo <= arriba + 0.01)
                mejor = arriba;
            fondo = std::max(fondo, l.abajo + origen);
        }
        return mejor;
    }

    // A band that flows over pages: each page takes the lines that fit whole; the fixed
    // elements go with the first part.
    void ImprimirPartible(const TBandaInforme& b) {
        std::vector<TDocumentoBanda> docs;
        qreal total = b.Alto;
        for (const TElementoInforme& e : b.Elementos) {
            if (!Crece(e))
                continue;
            TContenidoCelda c = ContenidoCelda(e);
            auto d = DocumentoCelda(EstiloDe(e), c.texto, c.rtf);
            total = std::max(total, e.Rect.top() + d->size().height());
            auto lineas = LineasDe(*d);
            docs.push_back({&e, std::move(d), std::move(c), std::move(lineas)});
        }
        const qreal inicio = inf_.Margen + CabeceraAlto();
        qreal desde = 0;
        for (;;) {
            const qreal sitio = limite_ - y_;
            if (total - desde <= sitio) {
                PintarParte(b, docs, desde, total);
                return;
            }
            qreal hasta = desde + sitio;
            for (const TDocumentoBanda& d : docs)
                hasta = std::min(hasta, Corte(d.lineas, d.e->Rect.top(), desde, hasta));
            if (desde == 0 && sitio < b.Alto)
                hasta = desde;
            if (hasta <= desde) {
                if (y_ > inicio) {
                    CerrarPagina();
                    NuevaPagina();
                    continue;
                }
                // Taller than a whole page: cut through it.
                hasta = desde + std::max<qreal>(sitio, 1);
            }
            PintarParte(b, docs, desde, hasta);
            CerrarPagina();
            NuevaPagina();
            desde = hasta;
        }
    }

    void PintarParte(const TBandaInforme& b, const std::vector<TDocumentoBanda>& docs, qreal desde,
                     qreal hasta) {
        if (desde == 0)
            PintarElementos(b, b.Alto, true);
        QStringList& textos = textos_;
        for (const TDocumentoBanda& d : docs) {
            const QRectF& r = d.e->Rect;
            const qreal arriba = std::max(desde, r.top());
            if (hasta <= arriba)
                continue;
            dibujo_->Celda(
                EstiloDe(*d.e), d.contenido.texto, d.contenido.rtf, true,
                QRectF(inf_.Margen + r.left(), y_ + arriba - desde, r.width(), hasta - arriba),
                QPointF(inf_.Margen + r.left(), y_ - desde + r.top()),
                QRectF(0, arriba - r.top(), r.width(), hasta - arriba));
            QString texto;
            bool primera = true;
            for (const TLineaTexto& l : d.lineas) {
                const qreal y = l.arriba + r.top();
                if (y < desde || y >= hasta)
                    continue;
                if (l.nuevoParrafo && !primera)
                    texto += u'\n';
                texto += l.texto;
                primera = false;
            }
            if (!texto.isEmpty())
                textos.append(texto);
        }
        y_ += hasta - desde;
    }

    void Pintar(const TBandaInforme& b, qreal alto) {
        PintarElementos(b, alto, false);
        y_ += alto;
    }

    void PintarElementos(const TBandaInforme& b, qreal alto, bool soloFijos) {
        TDibujoPagina& p = *dibujo_;
        QStringList& textos = textos_;
        for (const TElementoInforme& e : b.Elementos) {
            if (soloFijos && Crece(e))
                continue;
            QRectF r = e.Rect.translated(inf_.Margen, y_);
            if (Crece(e))
                r.setBottom(y_ + alto);
            switch (e.Tipo) {
            case TTipoElemento::Imagen: {
                const QByteArray datos = Valor(inf_.Fuente, e.Texto).toByteArray();
                QImage imagen;
                imagen.loadFromData(datos);
                if (!imagen.isNull()) {
                    const QSizeF s = QSizeF(imagen.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    const QRectF destino(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
                    p.Imagen(destino, datos);
                }
                break;
            }
            case TTipoElemento::Pintura:
                if (e.Pintar) {
                    QPicture dibujo;
                    {
                        QPainter pintor(&dibujo);
                        // Drawing callbacks may reach the window's controls.
                        EnHiloVentana([&] { e.Pintar(pintor, r); });
                    }
                    p.Pintura(dibujo);
                }
                break;
            case TTipoElemento::Memo:
            case TTipoElemento::TextoRico:
            case TTipoElemento::TextoRtf: {
                auto hecho = documentos_.find(&e);
                const TCeldaHecha c = hecho != documentos_.end() && hecho->second.d
                                          ? std::move(hecho->second)
                                          : Celda(e);
                const QRectF recorte(0, 0, r.width(), r.height());
                p.Celda(EstiloDe(e), c.contenido.texto, c.contenido.rtf, false, recorte,
                        r.topLeft(), recorte);
                if (!c.d->isEmpty())
                    textos.append(c.d->toPlainText());
                break;
            }
            default: {
                const QString t = TextoDe(e);
                // A page records each change of font and pen: a listing changes neither from
                // one cell to the next.
                const QFont fuente = FuenteFija(e.Fuente);
                if (!tinta_ || fuente != fuenteActual_) {
                    p.Fuente(fuente);
                    fuenteActual_ = fuente;
                }
                if (!tinta_)
                    p.Tinta();
                tinta_ = true;
                p.Texto(r, int(e.Alineacion) | Qt::TextSingleLine, t);
                if (!t.isEmpty())
                    textos.append(t);
            }
            }
        }
        documentos_.clear();
    }

    const TInforme& inf_;
    TInformePreparado& sal_;
    std::optional<TDibujoPagina> dibujo_;
    QStringList textos_;
    int numeroPagina_ = 0;
    // The font and the black pen the painter holds once a text cell has set them (false:
    // nothing set yet on this page).
    QFont fuenteActual_;
    bool tinta_ = false;
    mutable std::unordered_map<const TElementoInforme*, TCeldaHecha> documentos_;
    mutable std::unordered_map<const TElementoInforme*,
                               QHash<QString, std::shared_ptr<QTextDocument>>>
        maquetados_;
    qreal y_ = 0;
    qreal limite_ = 0;
    QList<QVariant> gruposPrevios_;
    bool primera_ = true;
};

} // namespace

namespace {

// How much taller a band must be for every one-line text of it to show whole.
qreal EstiramientoBanda(const TBandaInforme& b) {
    qreal s = 1;
    for (const TElementoInforme& e : b.Elementos) {
        const bool unaLinea = e.Tipo == TTipoElemento::Etiqueta || e.Tipo == TTipoElemento::Campo ||
                              e.Tipo == TTipoElemento::DatoSistema;
        if (unaLinea && e.Rect.height() > 0)
            s = std::max(s, std::ceil(AltoTexto(e.Fuente)) / e.Rect.height());
    }
    return s;
}

} // namespace

void TInforme::Preparar() {
    // Forms are drawn for Arial's metrics; a taller face stretches the bands that need it.
    TInforme estirado = *this;
    for (TBandaInforme& b : estirado.Bandas) {
        const qreal s = EstiramientoBanda(b);
        if (s <= 1)
            continue;
        for (TElementoInforme& e : b.Elementos)
            e.Rect = QRectF(e.Rect.left(), e.Rect.top() * s, e.Rect.width(), e.Rect.height() * s);
        b.Alto *= s;
    }
    TDataSetVdr* f = estirado.Fuente;
    if (!f || SoloFilaActual || f->RecordCount() < FilasSegundoPlano) {
        TMaquetador(estirado, preparado_).Ejecutar();
        return;
    }
    TInformePreparado preparado;
    const bool hecho = EjecutarEnSegundoPlano(
        QStringLiteral("Preparando el informe..."), [&](TAvanceTrabajo& avance) {
            avance.Total = f->RecordCount();
            TMaquetador(estirado, preparado).Ejecutar(&avance);
        });
    preparado_ = hecho ? std::move(preparado) : TInformePreparado();
    preparado_.Cancelado = !hecho;
}

qreal AltoTexto(const QFont& fuente) {
    return QFontMetricsF(FuenteFija(fuente)).height();
}

qreal AnchoTexto(const QFont& fuente, const QString& texto) {
    return QFontMetricsF(FuenteFija(fuente)).horizontalAdvance(texto);
}

QFont LetraInforme(int puntos, bool negrita) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(puntos);
    f.setBold(negrita);
    return f;
}
