/*
 * Builds two print reports from vault data: a card for one entry, and a listing of a folder's
 * children or of all entries of type TipoElemento. Both use the frame from Marco: a title band
 * with the print date and a black rule, and a footer band with a text and a page number. Data
 * reaches the report only through an in-memory source. The order is fill the source, add the
 * bands, run Preparar, wipe the source with Borrar, then return the prepared pages.
 */
#include "InformesContras.h"

#include "ModeloContras.h"
#include "fuentememoria.h"
#include "vdrfecha.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr qreal Ancho = 718; // A4 at 96 dpi less the margins
// The print date gets the rest of the width, 718 − 620 = 98.
constexpr qreal AnchoTitulo = 620;

QFont Letra(int puntos, bool negrita = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(puntos);
    f.setBold(negrita);
    return f;
}

// The element's name lets code find it later through informe.Elemento. The returned reference lets
// callers set further fields such as Dato or Campo.
TElementoInforme& Poner(TBandaInforme& banda, TTipoElemento tipo, const QRectF& rect,
                        const QString& nombre, const QFont& letra,
                        const QString& texto = QString()) {
    TElementoInforme& e = banda.Anadir(tipo, rect, texto);
    e.Nombre = nombre;
    e.Fuente = letra;
    return e;
}

// Title, date of printing and a rule; the footer and the page number.
void Marco(TInforme& informe, const QString& titulo, const QString& pie) {
    // Band heights are 44 for the title and 24 for the footer. The rule sits at y 34 with height
    // 2, under the 30-high title.
    TBandaInforme& cabeza = informe.AnadirBanda(TTipoBanda::Titulo, 44);
    // The title takes what the date of printing leaves: an entry's name is the title of its
    // card.
    Poner(cabeza, TTipoElemento::Etiqueta, {0, 0, AnchoTitulo, 30}, QStringLiteral("QRTitulo"),
          Letra(14, true), titulo);
    Poner(cabeza, TTipoElemento::DatoSistema, {AnchoTitulo, 0, Ancho - AnchoTitulo, 30},
          QStringLiteral("FechaImpresion"), Letra(9))
        .Dato = TDatoSistema::Fecha;
    cabeza.Anadir(TTipoElemento::Pintura, {0, 34, Ancho, 2}).Pintar =
        [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::black); };
    TBandaInforme& bandaPie = informe.AnadirBanda(TTipoBanda::PiePagina, 24);
    Poner(bandaPie, TTipoElemento::Etiqueta, {0, 4, 600, 20}, QStringLiteral("EtiPie"), Letra(7),
          pie);
    // The page number fills x 600 to 718, a width of 118, and is right-aligned.
    TElementoInforme& pagina = Poner(bandaPie, TTipoElemento::DatoSistema,
                                     {600, 4, Ancho - 600, 20}, QStringLiteral("Pagina"), Letra(8));
    pagina.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
}

// A missing date prints as an empty string.
QString Fecha(const std::optional<double>& f) {
    return f ? FormatoFecha(*f) : QString();
}

// Wipes the clear rows once the pages are drawn.
void Borrar(TFuenteMemoria& fuente) {
    // Each value is copied to bytes, wiped and then cleared, so no clear value stays in the source
    // after Preparar.
    for (QVariantMap& fila : fuente.Filas)
        for (QVariant& v : fila) {
            QByteArray b = v.toByteArray();
            BorrarSecreto(b);
            v = QVariant();
        }
}

} // namespace

// The source holds one row with only the note, and SoloFilaActual prints it once. The other values
// are set as label texts.
TInformePreparado PrepararFichaContras(const TFilaContras& fila, const QString& pie) {
    TFuenteMemoria fuente;
    fuente.Filas.append({{QStringLiteral("Nota"), fila.Nota}});
    TInforme informe;
    informe.Fuente = &fuente;
    informe.SoloFilaActual = true;
    Marco(informe, fila.Nombre, pie);
    // The title element is renamed after Marco adds it, so the card's title carries the
    // entry-field name.
    informe.Elemento(QStringLiteral("QRTitulo"))->Nombre = QStringLiteral("QRNombre");
    TBandaInforme& datos = informe.AnadirBanda(TTipoBanda::Detalle, 112);
    const struct {
        const char* nombre;
        QString etiqueta;
        QString valor;
    } lineas[] = {
        {"QRUsuario", QStringLiteral("Usuario:"), fila.Usuario},
        {"QRPassword", QStringLiteral("Password:"), fila.Pass},
        {"QRWeb", QStringLiteral("Página web:"), fila.Web},
        {"QRFecha", QStringLiteral("Fecha de alta:"), Fecha(fila.XFecha)},
        {"QRCaducidad", QStringLiteral("Caducidad:"), Fecha(fila.XCaduca)},
    };
    // The five lines sit at y 0, 22, 44, 66 and 88; the last ends at 108, inside the band's 112.
    qreal y = 0;
    for (const auto& l : lineas) {
        Poner(datos, TTipoElemento::Etiqueta, {0, y, 120, 20}, QString(), Letra(10, true),
              l.etiqueta);
        Poner(datos, TTipoElemento::Etiqueta, {120, y, Ancho - 120, 20},
              QString::fromLatin1(l.nombre), Letra(10), l.valor);
        y += 22;
    }
    TBandaInforme& nota = informe.AnadirBanda(TTipoBanda::Detalle, 20);
    // The note band may split across pages, so a long RTF note is not cut off.
    nota.Partible = true;
    Poner(nota, TTipoElemento::TextoRtf, {0, 0, Ancho, 20}, QStringLiteral("QRNota"), Letra(10))
        .Campo = QStringLiteral("Nota");
    informe.Preparar();
    Borrar(fuente);
    return informe.Preparado();
}

TInformePreparado PrepararListadoContras(TAlmacenContras& almacen, const QString& carpeta,
                                         const QString& titulo, const QString& pie) {
    QList<TNodoContras> nodos;
    for (const TNodoContras& n : almacen.Nodos())
        if (carpeta.isEmpty() ? n.Tipo == TipoElemento
                              : n.Superior == carpeta.trimmed() && n.Tipo != TipoClaveContras)
            nodos.append(n);
    std::sort(nodos.begin(), nodos.end(), [](const TNodoContras& a, const TNodoContras& b) {
        return a.Nombre.compare(b.Nombre, Qt::CaseInsensitive) < 0;
    });
    TFuenteMemoria fuente;
    for (const TNodoContras& n : nodos) {
        // Each full row is read only to copy four fields, then its secrets are wiped at once.
        TFilaContras f = almacen.Leer(n.ID);
        fuente.Filas.append({{QStringLiteral("NOMBRE"), f.Nombre},
                             {QStringLiteral("USUARIO"), f.Usuario},
                             {QStringLiteral("WEB"), f.Web},
                             {QStringLiteral("PASS"), f.Pass}});
        f.Borrar();
    }
    TInforme informe;
    informe.Fuente = &fuente;
    Marco(informe, titulo, pie);
    const struct {
        const char* campo;
        QString cabecera;
        qreal x, ancho;
    } columnas[] = {{"NOMBRE", QStringLiteral("Nombre"), 0, 180},
                    {"USUARIO", QStringLiteral("Usuario"), 180, 150},
                    {"WEB", QStringLiteral("Página Web"), 330, 250},
                    {"PASS", QStringLiteral("Password"), 580, Ancho - 580}};
    TBandaInforme& cabecera = informe.AnadirBanda(TTipoBanda::CabeceraColumnas, 22);
    TBandaInforme& detalle = informe.AnadirBanda(TTipoBanda::Detalle, 18);
    for (const auto& c : columnas) {
        Poner(cabecera, TTipoElemento::Etiqueta, {c.x, 0, c.ancho, 20}, QString(), Letra(10, true),
              c.cabecera);
        // Names, addresses and passwords go on in more lines rather than lose their end.
        Poner(detalle, TTipoElemento::Memo, {c.x, 1, c.ancho - 4, 16}, QString::fromLatin1(c.campo),
              Letra(9))
            .Campo = QString::fromLatin1(c.campo);
    }
    informe.Preparar();
    Borrar(fuente);
    return informe.Preparado();
}
