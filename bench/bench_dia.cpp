// The day view of the real main window on a Data.db filled by GenerarDatos: how long
// MostrarDia takes, and how long a keystroke in the note takes to be on disk (read back by a
// second connection), through the auto-save and through an immediate save. It works on a
// copy of the Data.db. The day with a note is a row of docs/performance.md; the rest goes to
// stderr.
//   QT_QPA_PLATFORM=offscreen build-rel/bench/bench_dia <carpeta> [repeticiones]
#include "CopiaDatos.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "medida.h"
#include "vdrbsf.h"

#include "EditorRico.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using medida::Medir;

void Informe(const char* que, const std::vector<double>& ms) {
    std::fprintf(stderr, "%-44s mediana %8.2f ms  (mín %.2f, máx %.2f, %zu veces)\n", que,
                 medida::Mediana(ms), *std::min_element(ms.begin(), ms.end()),
                 *std::max_element(ms.begin(), ms.end()), ms.size());
}

// Whether a second connection sees the token in the day's note.
bool EnDisco(TVDBDatabase& otra, TDateTime dia, const QByteArray& marca) {
    return otra.ValorSQL(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {dia})
        .toByteArray()
        .contains(marca);
}

} // namespace

int main(int argc, char** argv) {
    TCasaBench casa;
    QApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 30, 3);
    if (!argumentos)
        return 2;
    const int veces = argumentos->Veces;
    // The run writes notes: it works on a copy.
    if (!casa.CopiarDatos(argumentos->Carpeta))
        return 1;
    QElapsedTimer reloj;
    reloj.start();
    auto v = std::make_unique<TFZentilo>(QStringList());
    v->show();
    v->CargarFestivos();
    v->CargarFechasNotas();
    v->CargarCitasDiaCompleto();
    std::fprintf(stderr, "Ventana creada y listas del mes cargadas: %.0f ms (%lld notas)\n",
                 reloj.nsecsElapsed() / 1e6,
                 static_cast<long long>(
                     v->findChild<TVDRMes*>(QStringLiteral("Mensual"))->Eventos.Lista.size()));

    // Days with a note (the generated 30 years) and days after them without one.
    const TDateTime ultimoConNota = EncodeDate(2026, 12, 13);
    std::vector<double> conNota, sinNota;
    for (int i = 0; i < veces; ++i) {
        reloj.restart();
        v->MostrarDia(ultimoConNota - 37 * i);
        conNota.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        v->MostrarDia(ultimoConNota + 1 + i);
        sinNota.push_back(reloj.nsecsElapsed() / 1e6);
    }
    Informe("MostrarDia de un día con nota", conNota);
    Informe("MostrarDia de un día sin nota", sinNota);
    medida::Fila(QStringLiteral("Abrir un día con nota"),
                 medida::Cifra(medida::Mediana(conNota), "ms"), QString(),
                 QStringLiteral("≤ 5 ms"));

    TVDBDatabase otra;
    otra.Directorio = DirDatos;
    otra.NombreBD = FicheroBDUS;
    otra.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
    otra.Open();
    TEditorRico& nota = *v->findChild<TEditorRico*>(QStringLiteral("Nota"));
    std::vector<double> auto_, inmediato;
    medida::Progreso(QStringLiteral("Día: %1 teclas hasta el disco (auto-guardado)").arg(veces));
    for (int i = 0; i < veces; ++i) {
        const TDateTime dia = ultimoConNota - 11 * i - 3;
        v->MostrarDia(dia);
        const QByteArray marca = QStringLiteral("marca%1x").arg(i).toUtf8();
        QTextCursor c = nota.textCursor();
        c.movePosition(QTextCursor::End);
        nota.setTextCursor(c);
        // The keystroke comes at any moment of the timer's period.
        reloj.restart();
        const int espera = static_cast<int>(QRandomGenerator::global()->bounded(700));
        while (reloj.elapsed() < espera)
            QApplication::processEvents(QEventLoop::AllEvents, 2);
        reloj.restart();
        nota.insertPlainText(QString::fromUtf8(marca));
        while (!EnDisco(otra, dia, marca) && reloj.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 2);
        auto_.push_back(reloj.nsecsElapsed() / 1e6);

        const QByteArray otraMarca = marca + "y";
        nota.insertPlainText(QStringLiteral("y"));
        reloj.restart();
        v->GuardarNotaPendiente();
        const bool ok = EnDisco(otra, dia, otraMarca);
        inmediato.push_back(reloj.nsecsElapsed() / 1e6);
        if (!ok)
            std::fprintf(stderr, "La nota del día %s no llegó al disco.\n",
                         qPrintable(FormatoFecha(dia)));
    }
    Informe("Tecla -> fila en disco (auto-guardado 700 ms)", auto_);
    Informe("Tecla -> fila en disco (guardado inmediato)", inmediato);

    // A new day's row: created, marked and written.
    std::vector<double> nueva;
    for (int i = 0; i < std::min(veces, 10); ++i) {
        const TDateTime dia = ultimoConNota + 100 + i;
        v->MostrarDia(dia);
        nota.insertPlainText(QStringLiteral("nueva"));
        reloj.restart();
        v->GuardarNotaPendiente();
        nueva.push_back(reloj.nsecsElapsed() / 1e6);
    }
    Informe("Tecla -> fila nueva en disco (guardado inmediato)", nueva);
    medida::Fila(QStringLiteral("Primera tecla de un día nuevo hasta su fila en disco"),
                 medida::Cifra(medida::Mediana(nueva), "ms"), QString(), QStringLiteral("≤ 20 ms"));

    // The parts of a new row: the markers read again, the row added, the month painted.
    const int partes = std::min(veces, 10);
    Informe("CargarFechasNotas", Medir(partes, [&](int) { v->CargarFechasNotas(); }));
    Informe("CrearNotaFecha y búsqueda de la fila", Medir(partes, [&](int i) {
                v->BasesDatos()->Notas.CrearNotaFecha(ultimoConNota + 200 + i);
                v->BasesDatos()->Notas.ExisteNotaFecha(ultimoConNota + 200 + i);
            }));
    TVDRMes* mes = v->findChild<TVDRMes*>(QStringLiteral("Mensual"));
    const std::vector<double> pintar = Medir(partes, [&](int) {
        mes->Refrescar();
        mes->repaint();
    });
    Informe("Refrescar y pintar el mes con todas las marcas", pintar);
    medida::Fila(QStringLiteral("Pintar el mes con las marcas de todas las notas"),
                 medida::Cifra(medida::Mediana(pintar), "ms"), QString(), QStringLiteral("≤ 5 ms"));
    otra.Close();
    v.reset();
    FinalizarConstantes();
    return 0;
}
