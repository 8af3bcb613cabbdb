// The three task reports: the rows each takes, their layout, and the PDF qpdf accepts.
#include "InformesTareas.h"
#include "UPrintPDF.h"
#include "base_tareas.h"

#include <QDir>
#include <QProcess>

namespace {

struct InformesTareas : ::testing::Test, TBaseTareasPrueba {
    InformesTareas() {
        almacen.CrearProyecto(QStringLiteral("Casa"));
        almacen.CrearProyecto(QStringLiteral("Obra"));
        Tarea(TTablaTareas::Pendientes, QStringLiteral("Casa"), QStringLiteral("Pintar la valla"),
              2, 46003);
        Tarea(TTablaTareas::Pendientes, QStringLiteral("Casa"), QStringLiteral("Limpiar el patio"),
              1, 46001);
        Tarea(TTablaTareas::Completadas, QStringLiteral("Casa"), QStringLiteral("Comprar pintura"),
              2, 46000);
        Tarea(TTablaTareas::Pendientes, QStringLiteral("Obra"), QStringLiteral("Pedir planos"), 2,
              46002);
    }
    QString Volcado(TTipoInformeTareas tipo, bool completadas) {
        TPeticionInformeTareas p;
        p.Tipo = tipo;
        p.Proyecto = QStringLiteral("Casa");
        p.IncluirCompletadas = completadas;
        informe = PrepararInformeTareas(almacen, p, carpeta);
        return informe.Volcado();
    }
    QString carpeta = prueba::CarpetaNueva(QStringLiteral("datos"));
    TInformePreparado informe;
};

// The report for the shown project lists only that project's rows: "Obra"'s task must be absent,
// and the completed one must be absent while completed tasks are excluded.
TEST_F(InformesTareas, CadaInformeTomaSusFilasOrdenadas) {
    const QString proyecto = Volcado(TTipoInformeTareas::ProyectoActivo, false);
    EXPECT_TRUE(proyecto.contains(QStringLiteral("Listado de Tareas.\n")));
    EXPECT_TRUE(proyecto.contains(QStringLiteral("\nCasa\n")));
    EXPECT_FALSE(proyecto.contains(QStringLiteral("Pedir planos")));
    EXPECT_FALSE(proyecto.contains(QStringLiteral("Comprar pintura")));
    // By start date: the patio before the fence.
    EXPECT_LT(proyecto.indexOf(QStringLiteral("Limpiar el patio")),
              proyecto.indexOf(QStringLiteral("Pintar la valla")));
    // The dump puts each drawn cell on its own line: start date, description, due date. 46001 is
    // printed as 10/12/2025 and the due date falls ten days later.
    EXPECT_TRUE(proyecto.contains(QStringLiteral("10/12/2025\nLimpiar el patio\n20/12/2025\n")))
        << proyecto.toStdString();
    // The footer counts only the rows listed, so two pending "Casa" tasks give 2.
    EXPECT_TRUE(proyecto.contains(QStringLiteral("Tareas\n2\n")));
    EXPECT_TRUE(proyecto.contains(QStringLiteral("Informe creado con Zentilo ")));

    // With completed tasks included, the completed row adds a finish date and the "Finalizada"
    // state after its due date, and the footer rises to 3.
    const QString conCompletadas = Volcado(TTipoInformeTareas::ProyectoActivo, true);
    EXPECT_TRUE(conCompletadas.contains(
        QStringLiteral("09/12/2025\nComprar pintura\n19/12/2025\n19/12/2025\nFinalizada\n")))
        << conCompletadas.toStdString();
    EXPECT_TRUE(conCompletadas.contains(QStringLiteral("Tareas\n3\n")));

    // The all-projects report adds a project column after the due date and takes the pending rows
    // of both projects, three in all.
    const QString todos = Volcado(TTipoInformeTareas::TodosProyectos, false);
    // Empty cells draw nothing.
    EXPECT_TRUE(todos.contains(QStringLiteral("11/12/2025\nPedir planos\n21/12/2025\nObra\n")))
        << todos.toStdString();
    EXPECT_TRUE(todos.contains(QStringLiteral("Tareas\n3\n")));

    // The project listing takes every project in the index, with "_VARIOS" after the user's names,
    // and its footer counts projects rather than tasks.
    const QString listado = Volcado(TTipoInformeTareas::ListadoProyectos, true);
    EXPECT_TRUE(listado.contains(QStringLiteral("Listado de Proyectos.\n")));
    EXPECT_TRUE(listado.contains(QStringLiteral("Casa\nObra\n_VARIOS\n"))) << listado.toStdString();
    EXPECT_TRUE(listado.contains(QStringLiteral("Proyectos\n3\n")));

    // Each temporary table went with its report.
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).isEmpty());
}

// Each report type is exported with its completed tasks, and the written PDF must pass "qpdf
// --check" with exit code 0.
TEST_F(InformesTareas, ElPdfDeCadaInformePasaQpdf) {
    for (TTipoInformeTareas tipo :
         {TTipoInformeTareas::ProyectoActivo, TTipoInformeTareas::TodosProyectos,
          TTipoInformeTareas::ListadoProyectos}) {
        // Volcado stores the prepared report in the fixture, so the exporter below points at this
        // loop's report and not at an earlier one.
        Volcado(tipo, true);
        TExportQR exportar;
        exportar.Informe = &informe;
        // The type's integer value keeps each file name distinct within the shared folder; the
        // export is given the base name and the file checked is that base plus ".pdf".
        const QString base = carpeta + QStringLiteral("/informe") + QString::number(int(tipo));
        ASSERT_TRUE(exportar.ExportToPDF(base, true, false));
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), base + ".pdf"});
        // A bound of 60000 ms makes a stalled qpdf fail the test instead of blocking it; on a
        // nonzero exit qpdf's output is printed.
        ASSERT_TRUE(qpdf.waitForFinished(60000));
        EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();
    }
}

} // namespace
