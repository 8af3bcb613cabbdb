/*
 * Stores report pages as compressed byte arrays that begin with a kind byte. A 'P' page holds a
 * QPicture's bytes; an 'L' page holds drawing operations recorded by TDibujoPagina. Fonts and cell
 * styles are not written inline: each is stored as an index into the shared resource lists, so a
 * page can only be replayed against those same resources. operator[] runs the stored bytes through
 * qUncompress and either loads the picture or replays the operations into a new QPicture. Values
 * are copied as raw native bytes, so the writer (Poner) and the reader (TLector) must agree on
 * sizes and order.
 */
#include "paginasinforme.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstring>
#include <stdexcept>
#include <type_traits>

// Round-trips a page's text list through QDataStream. Desempaquetar must read with the same stream
// settings used here.
QByteArray Empaquetar(const QStringList& textos) {
    QByteArray datos;
    QDataStream s(&datos, QIODevice::WriteOnly);
    s << textos;
    return datos;
}

void Desempaquetar(const QByteArray& datos, QStringList& textos) {
    QDataStream s(datos);
    s >> textos;
}

namespace {

// A stored page starts with its kind.
constexpr char PaginaDibujada = 'P'; // a QPicture's bytes
constexpr char PaginaLista = 'L';    // the operations below

// Codes start at 1, so a zero byte is not an operation and falls into Reproducir's default case,
// which throws.
enum TOperacion : quint8 { Recorte = 1, Fuente, Tinta, Texto, Imagen, Pintura, Celda };

template <class T> void Poner(QByteArray& d, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    d.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void Poner(QByteArray& d, const QRectF& r) {
    Poner(d, r.x());
    Poner(d, r.y());
    Poner(d, r.width());
    Poner(d, r.height());
}
void Poner(QByteArray& d, const QByteArray& b) {
    Poner(d, qint32(b.size()));
    d.append(b);
}
// Writes the number of UTF-16 units, then two bytes per unit, which is exactly what
// TLector::Cadena reads back.
void Poner(QByteArray& d, const QString& s) {
    Poner(d, qint32(s.size()));
    d.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
}

// Reads operands in the order Poner wrote them. Every read checks the remaining length first and
// throws on a negative count or on running past the end. It keeps a reference, so the array must
// outlive the reader.
class TLector {
public:
    explicit TLector(const QByteArray& d) : d_(d) {}
    bool Fin() const { return i_ >= d_.size(); }
    template <class T> T Leer() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        Tomar(&v, sizeof v);
        return v;
    }
    QRectF Rect() {
        const qreal x = Leer<qreal>(), y = Leer<qreal>(), w = Leer<qreal>(), h = Leer<qreal>();
        return {x, y, w, h};
    }
    QByteArray Bytes() {
        const qint32 n = Leer<qint32>();
        Comprobar(n);
        QByteArray b(d_.constData() + i_, n);
        i_ += n;
        return b;
    }
    QString Cadena() {
        const qint32 n = Leer<qint32>();
        // The byte count is computed in 64 bits, so a huge count cannot wrap around before the
        // bounds check.
        Comprobar(qint64(n) * 2);
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), d_.constData() + i_, size_t(n) * 2);
        i_ += qsizetype(n) * 2;
        return s;
    }

private:
    void Comprobar(qint64 n) const {
        if (n < 0 || i_ + n > d_.size())
            throw std::runtime_error("página de informe dañada");
    }
    void Tomar(void* v, qsizetype n) {
        Comprobar(n);
        std::memcpy(v, d_.constData() + i_, size_t(n));
        i_ += n;
    }
    const QByteArray& d_;
    qsizetype i_ = 1; // past the kind
};

// Draws a page's operations as the layout would have drawn them straight away.
void Reproducir(const QByteArray& datos, const TRecursosPaginas& recursos, QPainter& p) {
    TLector l(datos);
    while (!l.Fin()) {
        // Each operation is its code byte followed by its operands, in the order the matching
        // TDibujoPagina method wrote them.
        switch (l.Leer<quint8>()) {
        case Recorte: {
            const qint32 x = l.Leer<qint32>(), y = l.Leer<qint32>(), w = l.Leer<qint32>(),
                         h = l.Leer<qint32>();
            // Recorte replaces the clip with an integer rectangle, whereas Celda only intersects
            // with the current clip.
            p.setClipRect(QRect(x, y, w, h));
            break;
        }
        case Fuente:
            p.setFont(recursos.Fuentes.at(l.Leer<qint32>()));
            break;
        case Tinta:
            p.setPen(Qt::black);
            break;
        case Texto: {
            const QRectF caja = l.Rect();
            const qint32 banderas = l.Leer<qint32>();
            p.drawText(caja, banderas, l.Cadena());
            break;
        }
        case Imagen: {
            const QRectF destino = l.Rect();
            QImage imagen;
            imagen.loadFromData(l.Bytes());
            p.drawImage(destino, imagen);
            break;
        }
        case Pintura: {
            const QByteArray bytes = l.Bytes();
            QPicture dibujo;
            dibujo.setData(bytes.constData(), uint(bytes.size()));
            // save and restore keep the picture's pen, font and clip changes from leaking into the
            // operations that follow.
            p.save();
            p.drawPicture(0, 0, dibujo);
            p.restore();
            break;
        }
        // The document is rebuilt from the style, text and RTF. Clip and translation are then
        // reapplied in their recorded order. With recorte (0,0,100,20) and traslado (50,200),
        // clipping first covers the page corner, while translating first covers (50,200) instead.
        case Celda: {
            const TEstiloCelda& estilo = recursos.Estilos.at(l.Leer<qint32>());
            const QString texto = l.Cadena();
            const QByteArray rtf = l.Bytes();
            const bool recorteAntes = l.Leer<quint8>();
            const QRectF recorte = l.Rect();
            const qreal tx = l.Leer<qreal>(), ty = l.Leer<qreal>();
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = l.Rect();
            const auto d = DocumentoCelda(estilo, texto, rtf);
            p.save();
            if (recorteAntes) {
                p.setClipRect(recorte, Qt::IntersectClip);
                p.translate(tx, ty);
            } else {
                p.translate(tx, ty);
                p.setClipRect(recorte, Qt::IntersectClip);
            }
            d->documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        default:
            throw std::runtime_error("página de informe dañada");
        }
    }
}

// Searches linearly and returns the index of an equal entry, or appends the value. Repeated fonts
// or styles therefore share one slot.
template <class T> qint32 Indice(QList<T>& lista, const T& valor) {
    qsizetype i = lista.indexOf(valor);
    if (i < 0) {
        i = lista.size();
        lista.append(valor);
    }
    return qint32(i);
}

} // namespace

void TDibujoPagina::Recortar(const QRect& recorte) {
    Poner(datos_, quint8(Recorte));
    for (int v : {recorte.x(), recorte.y(), recorte.width(), recorte.height()})
        Poner(datos_, qint32(v));
}

void TDibujoPagina::Fuente(const QFont& fuente) {
    Poner(datos_, quint8(TOperacion::Fuente));
    Poner(datos_, Indice(recursos_->Fuentes, fuente));
}

void TDibujoPagina::Tinta() {
    Poner(datos_, quint8(TOperacion::Tinta));
}

void TDibujoPagina::Texto(const QRectF& caja, int banderas, const QString& texto) {
    Poner(datos_, quint8(TOperacion::Texto));
    Poner(datos_, caja);
    Poner(datos_, qint32(banderas));
    Poner(datos_, texto);
}

void TDibujoPagina::Imagen(const QRectF& destino, const QByteArray& datos) {
    Poner(datos_, quint8(TOperacion::Imagen));
    Poner(datos_, destino);
    Poner(datos_, datos);
}

void TDibujoPagina::Pintura(const QPicture& dibujo) {
    Poner(datos_, quint8(TOperacion::Pintura));
    Poner(datos_, QByteArray(dibujo.data(), qsizetype(dibujo.size())));
}

// The operand order must match the Celda case of Reproducir exactly.
void TDibujoPagina::Celda(const TEstiloCelda& estilo, const QString& texto, const QByteArray& rtf,
                          bool recorteAntes, const QRectF& recorte, const QPointF& traslado,
                          const QRectF& contexto) {
    Poner(datos_, quint8(TOperacion::Celda));
    Poner(datos_, Indice(recursos_->Estilos, estilo));
    Poner(datos_, texto);
    Poner(datos_, rtf);
    Poner(datos_, quint8(recorteAntes));
    Poner(datos_, recorte);
    Poner(datos_, traslado.x());
    Poner(datos_, traslado.y());
    Poner(datos_, contexto);
}

// A 'P' page is the kind byte followed by the picture's data, stored compressed at level 1.
void TPaginasInforme::append(const QPicture& pagina) {
    QByteArray d(1, PaginaDibujada);
    d.append(pagina.data(), qsizetype(pagina.size()));
    datos_.append(ComprimirComoQt(d, 1));
}

void TPaginasInforme::append(const TDibujoPagina& pagina) {
    datos_.append(ComprimirComoQt(PaginaLista + pagina.Datos(), 1));
}

// A page that is neither kind, or a 'P' page with nothing after the kind byte, yields an empty
// picture. A damaged 'L' page throws out of Reproducir.
QPicture TPaginasInforme::operator[](qsizetype i) const {
    const QByteArray d = qUncompress(datos_[i]);
    QPicture pagina;
    if (d.startsWith(PaginaDibujada) && d.size() > 1) {
        pagina.setData(d.constData() + 1, uint(d.size() - 1));
    } else if (d.startsWith(PaginaLista)) {
        // The painter lives only inside this block, so it finishes recording into pagina before
        // the picture is returned.
        QPainter p(&pagina);
        Reproducir(d, *recursos_, p);
    }
    return pagina;
}
