// The tasks window on 2,000 tasks in 50 projects: how long it takes to open and to switch
// from one project to another (medians). The Data.db it makes in <carpeta> also serves for
// the window's picture (captura-principal --datos <carpeta>/tareas).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_tareas <carpeta> [repeticiones]
#include "UBaseDatos.h"
#include "UTareas.h"
#include "medida.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {

// There are ten base names for 50 projects, so later projects reuse them with a numeric suffix.
const QStringList Nombres = {QStringLiteral("Casa"),    QStringLiteral("Jardín"),
                             QStringLiteral("Obra"),    QStringLiteral("Viaje"),
                             QStringLiteral("Trabajo"), QStringLiteral("Coche"),
                             QStringLiteral("Mudanza"), QStringLiteral("Estudios"),
                             QStringLiteral("Salud"),   QStringLiteral("Impuestos")};
// Each task's note is picked at random from these eight phrases.
const QStringList Frases = {
    QStringLiteral("Llamar a la gestoría por la declaración de la renta."),
    QStringLiteral("Pedir tres presupuestos para pintar la fachada, el patio y la escalera."),
    QStringLiteral("Renovar el pasaporte antes del verano"),
    QStringLiteral("Revisar el presupuesto del año próximo con el equipo; enviar el resumen."),
    QStringLiteral("Comprar material: tornillos, tacos, silicona y dos brochas."),
    QStringLiteral("Reservar el hotel y los billetes de tren"),
    QStringLiteral("Pasar la ITV del coche"),
    QStringLiteral("Ordenar los papeles del banco y archivar los recibos del trimestre."),
};

// Llenar creates 50 projects and inserts 2,000 tasks in one transaction, then archives the last
// five projects. The fixed seed makes every database built this way hold the same content.
void Llenar(TVDBDatabase& bd) {
    QRandomGenerator azar(20261213);
    const TDateTime hoy = EncodeDate(2026, 12, 13);
    TTransaccionVdr tr(bd);
    TAlmacenTareas almacen(bd);
    QStringList proyectos;
    for (int i = 0; i < 50; ++i) {
        // Indices 0–9 take the bare name, and later ones add i / 10 + 1. For example, i = 23 gives
        // Nombres[3] plus " 3", which is "Viaje 3". Each block of ten shares its own suffix, so
        // the names do not repeat.
        proyectos << Nombres[i % Nombres.size()] +
                         (i < Nombres.size() ? QString() : QStringLiteral(" %1").arg(i / 10 + 1));
        almacen.CrearProyecto(proyectos.last());
    }
    // Tasks are handed out in turn with i % 50, so each project gets 40 tasks.
    for (int i = 0; i < 2000; ++i) {
        // Every third task (i = 0, 3, 6, …) goes into the completed table at 100. The others are
        // pending, with progress in steps of 10 from 0 to 100.
        const bool hecha = i % 3 == 0;
        // The dates fall up to 399 days before hoy. The due date is 7 to 36 days later, because
        // bounded(30) gives 0–29, and the completion date is 10 days later.
        const TDateTime fecha = hoy - azar.bounded(400);
        bd.ExecSQL(
            QStringLiteral("INSERT INTO ") +
                NombreTablaTareas(hecha ? TTablaTareas::Completadas : TTablaTareas::Pendientes) +
                QStringLiteral(" (PROYECTO, NOTAS, TERMINADO, FECHA, FECHADUE, FECHACOMPLETA, "
                               "PRIORIDAD, COMPLETADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {proyectos[i % proyectos.size()], Frases[azar.bounded(Frases.size())], hecha, fecha,
             fecha + 7 + azar.bounded(30), fecha + 10, int(azar.bounded(5)),
             hecha ? 100 : int(azar.bounded(11)) * 10});
    }
    // The task inserts are committed before the projects are archived.
    tr.Commit();
    // A few projects already done, in the history (each its own transaction).
    for (int i = 45; i < 50; ++i)
        almacen.ArchivarProyecto(proyectos[i]);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 30);
    if (!argumentos)
        return 2;
    const int veces = argumentos->Veces;
    // Its own data, beside the large Data.db rather than in its place.
    DirDatos = QDir(QString::fromLocal8Bit(argumentos->Carpeta)).absolutePath() +
               QStringLiteral("/tareas/");
    DirPrograma = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    QDir().mkpath(DirDatos);
    // The error log is created before CrearBaseDatos, so a failure there can be printed from its
    // lines.
    LogErrores = std::make_unique<TErrorLog>();
    TBasesDatos bases;
    // The database is built and filled only when it does not exist yet. Later runs reuse it
    // unchanged.
    if (!bases.ExisteBaseDatos()) {
        std::fprintf(stderr, "Creando %s con 2.000 tareas en 50 proyectos...\n",
                     qPrintable(DirDatos + FicheroBDUS));
        if (!bases.CrearBaseDatos()) {
            std::fprintf(stderr, "%s\n", qPrintable(LogErrores->Lineas().join(u'\n')));
            return 1;
        }
        bases.AbrirBDUS();
        Llenar(bases.BDUS);
    } else {
        bases.AbrirBDUS();
    }

    std::vector<double> abrir, cambiar;
    QElapsedTimer reloj;
    // Each repetition builds a new window. Its opening time includes show and one processEvents
    // pass, so pending paint events are counted too.
    for (int i = 0; i < veces; ++i) {
        reloj.start();
        TFTareas ventana(bases.BDUS);
        ventana.show();
        QCoreApplication::processEvents();
        abrir.push_back(reloj.nsecsElapsed() / 1e6);
        auto* arbol = ventana.findChild<QListWidget*>(QStringLiteral("Arbol"));
        // From each project to the next one, painted.
        for (int p = 1; p < std::min(arbol->count(), 11); ++p) {
            reloj.start();
            arbol->setCurrentRow(p);
            // Running pending events here keeps the repaint caused by the selection change inside
            // the timed span.
            QCoreApplication::processEvents();
            cambiar.push_back(reloj.nsecsElapsed() / 1e6);
        }
        std::fprintf(stderr, "\r%d/%d", i + 1, veces);
    }
    std::fprintf(stderr, "\n");
    // Both rows are medians. The switch median pools every switch from every repetition.
    medida::Fila(QStringLiteral("Abrir la ventana de tareas (2.000 tareas, 50 proyectos)"),
                 medida::Cifra(medida::Mediana(abrir), "ms"), QString(), QStringLiteral("< 30 ms"));
    medida::Fila(QStringLiteral("Cambiar de proyecto en la ventana de tareas"),
                 medida::Cifra(medida::Mediana(cambiar), "ms"), QString(),
                 QStringLiteral("< 30 ms"));
    return 0;
}
