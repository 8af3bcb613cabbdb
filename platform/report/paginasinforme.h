// The pages of a prepared report, each kept deflated. A laid-out page is kept as a list of what
// to draw (texts with their cells, fonts by number, pictures, growing cells by their text)
// instead of a recorded QPicture: recording shapes every text and stores its whole font, which
// is most of the cost of a long report, and only the pages shown, printed or exported need it.
// Entries are handed out by value, each a copy of its own, so several threads may draw the same
// or different pages at once.
#pragma once

#include "deflado.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPicture>
#include <QStringList>
#include <memory>

class QPainter;
class QTextDocument;

QByteArray Empaquetar(const QStringList& textos);
void Desempaquetar(const QByteArray& datos, QStringList& textos);

// Walks a list whose entries are handed out by value.
template <class L> class TRecorridoLista {
public:
    TRecorridoLista(const L* lista, qsizetype i) : lista_(lista), i_(i) {}
    auto operator*() const { return (*lista_)[i_]; }
    TRecorridoLista& operator++() {
        ++i_;
        return *this;
    }
    bool operator!=(const TRecorridoLista& otro) const { return i_ != otro.i_; }

private:
    const L* lista_;
    qsizetype i_;
};

template <class T> class TListaComprimida {
public:
    qsizetype size() const { return datos_.size(); }
    qsizetype count() const { return datos_.size(); }
    bool isEmpty() const { return datos_.isEmpty(); }

    void append(const T& valor) { datos_.append(ComprimirComoQt(Empaquetar(valor), 1)); }
    TListaComprimida& operator<<(const T& valor) {
        append(valor);
        return *this;
    }

    T operator[](qsizetype i) const {
        T valor;
        Desempaquetar(qUncompress(datos_[i]), valor);
        return valor;
    }
    T at(qsizetype i) const { return (*this)[i]; }
    TListaComprimida mid(qsizetype desde, qsizetype n = -1) const {
        TListaComprimida r;
        r.datos_ = datos_.mid(desde, n);
        return r;
    }
    // An empty entry outside the list.
    T value(qsizetype i) const { return i >= 0 && i < size() ? (*this)[i] : T(); }
    T first() const { return (*this)[0]; }
    T last() const { return (*this)[size() - 1]; }

    // Bytes the entries take, deflated.
    qint64 Bytes() const {
        qint64 n = 0;
        for (const QByteArray& d : datos_)
            n += d.size();
        return n;
    }

    using const_iterator = TRecorridoLista<TListaComprimida>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

protected:
    QList<QByteArray> datos_;
};

// A growing cell's document: how its text is laid out (the same for every row of an element).
enum class TClaseCelda : int { Texto, Html, Rtf };
struct TEstiloCelda {
    TClaseCelda Clase = TClaseCelda::Texto;
    QFont Fuente;
    Qt::Alignment Alineacion;
    qreal Ancho = 0;
    bool operator==(const TEstiloCelda&) const = default;
};
// The laid-out document of a cell of that style holding texto (Html, plain text) or rtf (a
// stored rich-text blob); the same document for the same input.
std::unique_ptr<QTextDocument> DocumentoCelda(const TEstiloCelda& estilo, const QString& texto,
                                              const QByteArray& rtf);

// What a report shares between its pages: the fonts and cell styles they name by number.
struct TRecursosPaginas {
    QList<QFont> Fuentes;
    QList<TEstiloCelda> Estilos;
};

// One page being laid out: each call stands for the painter call of the same name.
class TDibujoPagina {
public:
    explicit TDibujoPagina(std::shared_ptr<TRecursosPaginas> recursos)
        : recursos_(std::move(recursos)) {}
    // setClipRect(recorte)
    void Recortar(const QRect& recorte);
    // setFont(fuente)
    void Fuente(const QFont& fuente);
    // setPen(Qt::black)
    void Tinta();
    // drawText(caja, banderas, texto)
    void Texto(const QRectF& caja, int banderas, const QString& texto);
    // drawImage(destino, the picture these bytes hold)
    void Imagen(const QRectF& destino, const QByteArray& datos);
    // save(), then what dibujo recorded, then restore()
    void Pintura(const QPicture& dibujo);
    // save(), clip and translate (the clip first when recorteAntes), the document's layout
    // drawn with that clip in its context, restore().
    void Celda(const TEstiloCelda& estilo, const QString& texto, const QByteArray& rtf,
               bool recorteAntes, const QRectF& recorte, const QPointF& traslado,
               const QRectF& contexto);
    const QByteArray& Datos() const { return datos_; }

private:
    std::shared_ptr<TRecursosPaginas> recursos_;
    QByteArray datos_;
};

// The pages as QPictures, as the preview, the printer and the PDF export draw them.
class TPaginasInforme : public TListaComprimida<QPicture> {
public:
    TPaginasInforme() : recursos_(std::make_shared<TRecursosPaginas>()) {}
    // A page drawn elsewhere, kept as it is.
    void append(const QPicture& pagina);
    void append(const TDibujoPagina& pagina);
    TPaginasInforme& operator<<(const QPicture& pagina) {
        append(pagina);
        return *this;
    }
    // A new page of this report to lay out.
    TDibujoPagina NuevaPagina() const { return TDibujoPagina(recursos_); }

    QPicture operator[](qsizetype i) const;
    QPicture at(qsizetype i) const { return (*this)[i]; }
    QPicture value(qsizetype i) const { return i >= 0 && i < size() ? (*this)[i] : QPicture(); }
    QPicture first() const { return (*this)[0]; }
    QPicture last() const { return (*this)[size() - 1]; }
    TPaginasInforme mid(qsizetype desde, qsizetype n = -1) const {
        TPaginasInforme r;
        r.recursos_ = recursos_;
        r.datos_ = datos_.mid(desde, n);
        return r;
    }

    using const_iterator = TRecorridoLista<TPaginasInforme>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::shared_ptr<TRecursosPaginas> recursos_;
};

using TTextosInforme = TListaComprimida<QStringList>;
