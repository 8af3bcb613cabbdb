/*
 * Builds task and project reports: the tasks or project names are copied into a temporary
 * TBinaryDataSet with fixed fields, a form of title, column, detail, count and footer bands is
 * built over that data set, and Preparar fills its named labels before the report is laid out.
 * PrepararInformeTareas runs these steps in order: define the fields, create and open the table,
 * fill it, return to the first record, then pick the form by the request's type.
 */
#include "InformesTareas.h"

#include "Constantes.h"
#include "bandasinforme.h"

#include <QFile>
#include <QPainter>

void DefinirTemporalTareas(TBinaryDataSet& TEMP) {
    // Field definitions are cleared first, so calling this again on the same data set does not add
    // the fields twice; the report columns refer to these names.
    TEMP.FieldDefs.clear();
    TEMP.AddFieldDef(QStringLiteral("FECHA"), TFieldType::ftDate);
    TEMP.AddFieldDef(QStringLiteral("ESTIMADO"), TFieldType::ftDate);
    TEMP.AddFieldDef(QStringLiteral("TERMINADO"), TFieldType::ftDate);
    TEMP.AddFieldDef(QStringLiteral("PROYECTO"), TFieldType::ftString, 50);
    TEMP.AddFieldDef(QStringLiteral("FINALIZADA"), TFieldType::ftString, 20);
    TEMP.AddFieldDef(QStringLiteral("DESCRI"), TFieldType::ftString, 2500);
}

namespace {

void AnadirTarea(TBinaryDataSet& TEMP, const TTarea& t, bool completada) {
    TEMP.Append();
    TEMP.SetFieldValue(QStringLiteral("FECHA"), t.FECHA);
    TEMP.SetFieldValue(QStringLiteral("ESTIMADO"), t.FECHADUE);
    TEMP.SetFieldValue(QStringLiteral("PROYECTO"), t.PROYECTO);
    TEMP.SetFieldValue(QStringLiteral("DESCRI"), t.NOTAS);
    // Pending rows leave FINALIZADA and TERMINADO unset.
    if (completada) {
        TEMP.SetFieldValue(QStringLiteral("FINALIZADA"), QStringLiteral("Finalizada"));
        TEMP.SetFieldValue(QStringLiteral("TERMINADO"), t.FECHACOMPLETA);
    }
    TEMP.Post();
}

} // namespace

void LlenarTemporalTareas(TBinaryDataSet& TEMP, TAlmacenTareas& almacen,
                          const TPeticionInformeTareas& peticion) {
    // The project list fills only PROYECTO and returns before any task is read.
    if (peticion.Tipo == TTipoInformeTareas::ListadoProyectos) {
        for (const QString& p : almacen.Proyectos()) {
            TEMP.Append();
            TEMP.SetFieldValue(QStringLiteral("PROYECTO"), p);
            TEMP.Post();
        }
        TEMP.Sort({QStringLiteral("PROYECTO")});
        return;
    }
    const bool todos = peticion.Tipo == TTipoInformeTareas::TodosProyectos;
    auto tareas = [&](TTablaTareas tabla) {
        // The request's project is used only when the report is not for all projects.
        return todos ? almacen.TodasTareas(tabla) : almacen.Tareas(tabla, peticion.Proyecto);
    };
    for (const TTarea& t : tareas(TTablaTareas::Pendientes))
        AnadirTarea(TEMP, t, false);
    if (peticion.IncluirCompletadas)
        for (const TTarea& t : tareas(TTablaTareas::Completadas))
            AnadirTarea(TEMP, t, true);
    // Sorted by FECHA after both reads, so pending and completed tasks interleave by date.
    TEMP.Sort({QStringLiteral("FECHA")});
}

// ---- report forms

namespace {

// Width the bands span; each form's last column ends here, e.g. 602 + 116 = 718.
constexpr qreal AnchoUtil = 718;

struct TColumnaInforme {
    const char* Titulo;
    const char* Campo;
    qreal Izquierda;
    qreal Ancho;
    // A free text: it goes on in more lines and grows the row.
    bool Envuelve = false;
};

// Title, column header, detail, count and footer bands shared by the three forms.
void Construir(TInforme& informe, TDataSetVdr* fuente, const QString& titulo,
               const QList<TColumnaInforme>& columnas, const QString& contador, bool conProyecto) {
    informe.Fuente = fuente;
    TBandaInforme& cabecera =
        AnadirBandaTitulo(informe, titulo, conProyecto ? 56 : 36, 520, AnchoUtil);
    if (conProyecto) {
        TElementoInforme& p = cabecera.Anadir(TTipoElemento::Etiqueta, {0, 28, AnchoUtil, 22});
        p.Nombre = QStringLiteral("EtiProyecto");
        p.Fuente = LetraInforme(11, true);
    }

    TBandaInforme& titulos = informe.AnadirBanda(TTipoBanda::CabeceraColumnas, 22);
    TBandaInforme& detalle = informe.AnadirBanda(TTipoBanda::Detalle, 18);
    for (const TColumnaInforme& c : columnas) {
        TElementoInforme& e = titulos.Anadir(TTipoElemento::Etiqueta, {c.Izquierda, 0, c.Ancho, 20},
                                             QString::fromUtf8(c.Titulo));
        e.Fuente = LetraInforme(9, true);
        TElementoInforme& d = detalle.Anadir(
            c.Envuelve ? TTipoElemento::Memo : TTipoElemento::Campo, {c.Izquierda, 1, c.Ancho, 16});
        d.Nombre = QString::fromUtf8(c.Campo);
        d.Fuente = LetraInforme(9);
        // Wrapping columns bind the field through Campo, the others carry the field name in Texto.
        if (c.Envuelve)
            d.Campo = d.Nombre;
        else
            d.Texto = d.Nombre;
    }
    // A 1-high black rule under the column titles.
    titulos.Anadir(TTipoElemento::Pintura, {0, 20, AnchoUtil, 1}).Pintar =
        [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::black); };

    TBandaInforme& resumen = informe.AnadirBanda(TTipoBanda::Resumen, 26);
    // The count's caption stands at x 0; Preparar writes the record count into Contador beside it
    // at x 120.
    TElementoInforme& etiqueta = resumen.Anadir(TTipoElemento::Etiqueta, {0, 6, 120, 18}, contador);
    etiqueta.Nombre = QStringLiteral("EtiContador");
    etiqueta.Fuente = LetraInforme(9, true);
    TElementoInforme& cuenta = resumen.Anadir(TTipoElemento::Etiqueta, {120, 6, 120, 18});
    cuenta.Nombre = QStringLiteral("Contador");
    cuenta.Fuente = LetraInforme(9, true);

    AnadirBandaPie(informe, QString(), AnchoUtil);
}

} // namespace

TFInformeTareasProyecto::TFInformeTareasProyecto(TDataSetVdr* TEMP) {
    // One project's tasks: five columns and the project line, so no Proyecto column.
    Construir(QRTareas, TEMP, QStringLiteral("Listado de Tareas."),
              {{"Fecha", "FECHA", 0, 76},
               {"Descripción", "DESCRI", 80, 356, true},
               {"Estimado", "ESTIMADO", 440, 76},
               {"Terminado", "TERMINADO", 520, 78},
               {"Finalizada", "FINALIZADA", 602, 116}},
              QStringLiteral("Tareas"), true);
}

TFInformeTareas::TFInformeTareas(TDataSetVdr* TEMP) {
    // All projects: a wrapping Proyecto column takes width from Descripción.
    Construir(QRTareas, TEMP, QStringLiteral("Listado de Tareas."),
              {{"Fecha", "FECHA", 0, 76},
               {"Descripción", "DESCRI", 80, 270, true},
               {"Estimado", "ESTIMADO", 354, 76},
               {"Terminado", "TERMINADO", 434, 78},
               {"Proyecto", "PROYECTO", 516, 118, true},
               {"Finalizada", "FINALIZADA", 638, 80}},
              QStringLiteral("Tareas"), false);
}

TFInformeTareasListado::TFInformeTareasListado(TDataSetVdr* TEMP) {
    Construir(QRTareas, TEMP, QStringLiteral("Listado de Proyectos."),
              {{"Proyecto", "PROYECTO", 0, AnchoUtil, true}}, QStringLiteral("Proyectos"), false);
}

namespace {

TInformePreparado Preparar(TInforme& informe, const TBinaryDataSet& TEMP, const QString& proyecto) {
    informe.Elemento(QStringLiteral("EtiPie"))->Texto =
        PieInforme + VersionPrograma + LineaCreditos;
    // The count is read from the filled data set before the report is laid out.
    informe.Elemento(QStringLiteral("Contador"))->Texto = QString::number(TEMP.RecordCount());
    // Only the single-project form has EtiProyecto, so the other forms skip it.
    if (TElementoInforme* e = informe.Elemento(QStringLiteral("EtiProyecto")))
        e->Texto = proyecto;
    informe.Preparar();
    return informe.Preparado();
}

} // namespace

TInformePreparado PrepararInformeTareas(TAlmacenTareas& almacen,
                                        const TPeticionInformeTareas& peticion,
                                        const QString& carpeta) {
    TBinaryDataSet TEMP;
    DefinirTemporalTareas(TEMP);
    TEMP.TableName = NombreTablaTemporal(carpeta);
    TCierreTemporal cierre{TEMP};
    TEMP.CreateTable();
    TEMP.Open();
    LlenarTemporalTareas(TEMP, almacen, peticion);
    // Back to the first record before a form reads the data set.
    TEMP.First();
    // ListadoProyectos, and any value not listed, falls through to the project list form.
    switch (peticion.Tipo) {
    case TTipoInformeTareas::ProyectoActivo: {
        TFInformeTareasProyecto forma(&TEMP);
        return Preparar(forma.QRTareas, TEMP, peticion.Proyecto);
    }
    case TTipoInformeTareas::TodosProyectos: {
        TFInformeTareas forma(&TEMP);
        return Preparar(forma.QRTareas, TEMP, peticion.Proyecto);
    }
    case TTipoInformeTareas::ListadoProyectos:
        break;
    }
    TFInformeTareasListado forma(&TEMP);
    return Preparar(forma.QRTareas, TEMP, peticion.Proyecto);
}
