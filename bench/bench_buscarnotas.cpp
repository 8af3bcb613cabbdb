// The search through every day note of a Data.db filled by GenerarDatos (30 years of notes),
// against grep -c over the same plain texts written out as one file a note, the two runs
// alternated: the note search reads, decodes and folds every note where grep only reads the
// files. One row of docs/performance.md.
//   build-rel/bench/bench_buscarnotas <carpeta> [repeticiones]
#include "CopiaDatos.h"
#include "LectorRtf.h"
#include "NotasDia.h"
#include "UBaseDatos.h"
#include "medida.h"
#include "vdbsentencia.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// Not in the generated notes: both sides read everything.
const QString kAusente = QStringLiteral("vacaciones");
const QString kPresente = QStringLiteral("DECLARACION");

void Grep(const QString& texto, const QString& carpeta) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("grep"),
            {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-r"), texto, carpeta});
    p.waitForFinished(-1);
}

} // namespace

int main(int argc, char** argv) {
    TCasaBench casa;
    QApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 7, 3);
    if (!argumentos)
        return 2;
    if (!casa.CopiarDatos(argumentos->Carpeta))
        return 1;
    TBasesDatos bases;
    bases.AbrirBDUS();

    // The same plain texts as files, for grep.
    QTemporaryDir textos;
    int n = 0;
    bases.BDUS.RecorrerSQL(
        QStringLiteral("SELECT Nota FROM Notas ORDER BY ID"), {}, [&](const TSentenciaVdr& fila) {
            QFile f(textos.filePath(QString::number(++n) + ".txt"));
            if (f.open(QIODevice::WriteOnly))
                f.write(TextoPlanoRtf(fila.ValorCrudo(0).toByteArray()).toUtf8());
        });
    medida::Progreso(QStringLiteral("%1 notas escritas como texto").arg(n));

    const int veces = argumentos->Veces;
    // Alternated with grep, so a change of load on the machine touches both alike.
    int halladas = 0;
    std::vector<double> nuestra, grep;
    for (int i = 0; i < veces; ++i) {
        nuestra.push_back(medida::Medir(1, [&](int) {
                              halladas = BuscarEnNotas(bases.BDUS, kAusente).Fechas.size();
                          }).front());
        grep.push_back(medida::Medir(1, [&](int) { Grep(kAusente, textos.path()); }).front());
    }
    const auto presente = medida::Medir(
        3, [&](int) { halladas = BuscarEnNotas(bases.BDUS, kPresente).Fechas.size(); });
    const double a = medida::Mediana(nuestra), b = medida::Mediana(grep);
    medida::Progreso(QStringLiteral("Búsqueda sin resultados: %1 ms; grep -c: %2 ms; cociente %3")
                         .arg(a, 0, 'f', 1)
                         .arg(b, 0, 'f', 1)
                         .arg(a / b, 0, 'f', 2));
    medida::Progreso(QStringLiteral("Búsqueda de \"%1\": %2 notas halladas en %3 ms")
                         .arg(kPresente)
                         .arg(halladas)
                         .arg(medida::Mediana(presente), 0, 'f', 1));
    medida::Fila(QStringLiteral("Buscar un texto en todas las notas"), medida::Cifra(a, "ms"),
                 medida::Referencia(b, "ms", QStringLiteral("grep -c de los mismos textos")),
                 QStringLiteral("≤ 1,0"));
    bases.CerrarBDUS();
    return 0;
}
