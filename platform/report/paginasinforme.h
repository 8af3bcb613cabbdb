// The pages of a prepared report, each kept deflated: a recorded page of a long listing takes
// tens of KB, its deflated form a few. Entries are handed out by value, each a copy of its own,
// so several threads may draw the same or different pages at once.
#pragma once

#include "deflado.h"

#include <QByteArray>
#include <QList>
#include <QPicture>
#include <QStringList>

QByteArray Empaquetar(const QPicture& pagina);
QByteArray Empaquetar(const QStringList& textos);
void Desempaquetar(const QByteArray& datos, QPicture& pagina);
void Desempaquetar(const QByteArray& datos, QStringList& textos);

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

    class const_iterator {
    public:
        const_iterator(const TListaComprimida* lista, qsizetype i) : lista_(lista), i_(i) {}
        T operator*() const { return (*lista_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const const_iterator& otro) const { return i_ != otro.i_; }

    private:
        const TListaComprimida* lista_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    QList<QByteArray> datos_;
};

using TPaginasInforme = TListaComprimida<QPicture>;
using TTextosInforme = TListaComprimida<QStringList>;
