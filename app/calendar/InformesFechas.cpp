/*
 * Builds the list reports of special dates over a temporary binary table. Each Preparar function
 * creates the table in the given folder through TTemporal, fills it row by row and moves to the
 * first row. It then builds the form bound to the table with Construir and lays it out while the
 * table still exists. TTemporal's destructor closes the table and deletes its file, also when an
 * exception leaves the function. The printed count is set on the element named "Contador" just
 * before layout.
 */
#include "InformesFechas.h"

#include "Constantes.h"
#include "UBinaryDataSet.h"
#include "bandasinforme.h"

#include <QFile>
#include <QPainter>

namespace {

constexpr qreal AnchoUtil = 718;

// Left edge and width are in report units; Campo names both the detail element and the table field
// it shows.
struct TColumna {
    QString Titulo;
    QString Campo;
    qreal Izquierda;
    qreal Ancho;
};

// Title (with the date of printing), column titles when there are, one detail row, the
// count when asked and the footer with the page number.
void Construir(TInforme& informe, TDataSetVdr* fuente, const QString& titulo,
               const QList<TColumna>& columnas, bool titulosColumnas, bool contador) {
    informe.Fuente = fuente;
    AnadirBandaTitulo(informe, titulo, 36, 540, AnchoUtil);

    // Without column titles no header band is made and titulos stays null, so each later use
    // checks it.
    TBandaInforme* titulos =
        titulosColumnas ? &informe.AnadirBanda(TTipoBanda::CabeceraColumnas, 22) : nullptr;
    TBandaInforme& detalle = informe.AnadirBanda(TTipoBanda::Detalle, 18);
    for (const TColumna& c : columnas) {
        if (titulos)
            titulos->Anadir(TTipoElemento::Etiqueta, {c.Izquierda, 0, c.Ancho, 20}, c.Titulo)
                .Fuente = LetraInforme(9, true);
        TElementoInforme& d = detalle.Anadir(TTipoElemento::Campo, {c.Izquierda, 1, c.Ancho, 16});
        d.Nombre = c.Campo;
        d.Texto = c.Campo;
        d.Fuente = LetraInforme(9);
    }
    if (titulos)
        titulos->Anadir(TTipoElemento::Pintura, {0, 20, AnchoUtil, 1}).Pintar =
            [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::black); };

    if (contador) {
        TBandaInforme& resumen = informe.AnadirBanda(TTipoBanda::Resumen, 26);
        // Its text stays empty here; Preparar fills it with the row count by this name.
        TElementoInforme& cuenta = resumen.Anadir(TTipoElemento::Etiqueta, {0, 6, 60, 18});
        cuenta.Nombre = QStringLiteral("Contador");
        cuenta.Fuente = LetraInforme(9, true);
        resumen.Anadir(TTipoElemento::Etiqueta, {64, 6, 120, 18}, QStringLiteral("Registros"))
            .Fuente = LetraInforme(9, true);
    }

    AnadirBandaPie(informe, PieInforme + VersionPrograma + LineaCreditos, AnchoUtil);
}

// TEMP on a fresh file of carpeta; closed and its file removed when this goes.
struct TTemporal {
    TBinaryDataSet TEMP;
    explicit TTemporal(const QString& carpeta,
                       const QList<std::tuple<QString, TFieldType, int>>& campos) {
        for (const auto& [nombre, tipo, largo] : campos)
            TEMP.AddFieldDef(nombre, tipo, largo);
        TEMP.TableName = NombreTablaTemporal(carpeta);
        TEMP.CreateTable();
        TEMP.Open();
    }
    // Close is guarded so that a failure there cannot escape the destructor and the file is still
    // removed.
    ~TTemporal() {
        try {
            TEMP.Close();
        } catch (...) {
        }
        QFile::remove(TEMP.TableName);
    }
};

TInformePreparado Preparar(TInforme& informe, int filas) {
    // A report without a count has no such element and is laid out unchanged.
    if (TElementoInforme* e = informe.Elemento(QStringLiteral("Contador")))
        e->Texto = QString::number(filas);
    informe.Preparar();
    return informe.Preparado();
}

} // namespace

TFFechasAvisoInforme::TFFechasAvisoInforme(TDataSetVdr* TEMP, const QString& titulo) {
    // One untitled column across the whole width, with no count.
    Construir(QRAviso, TEMP, titulo, {{QString(), QStringLiteral("LINEA"), 0, AnchoUtil}}, false,
              false);
}

TFInformeFechas::TFInformeFechas(TDataSetVdr* TEMP, TListaFechas lista) {
    const QString descri =
        lista == TListaFechas::Cumple ? QStringLiteral("Nombre") : QStringLiteral("Descripción");
    Construir(QRFechas, TEMP, TituloInformeFechas(lista),
              {{QStringLiteral("Fecha"), QStringLiteral("FECHA"), 0, 90},
               {descri, QStringLiteral("DESCRI"), 100, AnchoUtil - 100}},
              true, true);
}

QString TituloInformeFechas(TListaFechas lista) {
    switch (lista) {
    case TListaFechas::Cumple:
        return QStringLiteral("Listado Cumpleaños.");
    case TListaFechas::Caducas:
        return QStringLiteral("Listado Caducidad de documentos.");
    default:
        break;
    }
    return QStringLiteral("Listado Aniversarios.");
}

TInformePreparado PrepararInformeAviso(const QString& titulo, const QStringList& lineas,
                                       const QString& carpeta) {
    TTemporal t(carpeta, {{QStringLiteral("LINEA"), TFieldType::ftString, 250}});
    for (const QString& l : lineas) {
        t.TEMP.Append();
        // Each line is cut to the field's 250 characters before storing.
        t.TEMP.SetFieldValue(QStringLiteral("LINEA"), l.left(250));
        t.TEMP.Post();
    }
    // Sorted as text on LINEA, so the printed order can differ from the order given.
    t.TEMP.Sort({QStringLiteral("LINEA")});
    t.TEMP.First();
    TFFechasAvisoInforme forma(&t.TEMP, titulo);
    return Preparar(forma.QRAviso, int(lineas.size()));
}

TInformePreparado PrepararInformeFechas(TListaFechas lista, const QList<TFilaFecha>& filas,
                                        const QString& carpeta) {
    TTemporal t(carpeta, {{QStringLiteral("FECHA"), TFieldType::ftDate, 0},
                          {QStringLiteral("DESCRI"), TFieldType::ftString, 50}});
    for (const TFilaFecha& f : filas) {
        t.TEMP.Append();
        // A row without a valid date leaves FECHA unset but still prints its description.
        if (f.Valida)
            t.TEMP.SetFieldValue(QStringLiteral("FECHA"), f.Fecha);
        t.TEMP.SetFieldValue(QStringLiteral("DESCRI"), f.Descri);
        t.TEMP.Post();
    }
    t.TEMP.First();
    TFInformeFechas forma(&t.TEMP, lista);
    return Preparar(forma.QRFechas, int(filas.size()));
}
