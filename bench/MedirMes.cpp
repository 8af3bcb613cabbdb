// Opens a Data.db filled by GenerarDatos and loads what the month view needs: the note
// markers (days with a note and their colours) and the holidays of one month.
#include "UBaseDatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Uso: MedirMes <carpeta> [repeticiones]\n");
        return 2;
    }
    DirDatos = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    DirPrograma = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    LogErrores = std::make_unique<TErrorLog>();
    // Repetitions default to 20; a non-numeric argument makes atoi give 0, which std::max raises
    // to 1.
    const int veces = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    TBasesDatos bases;
    QElapsedTimer reloj;
    reloj.start();
    bases.AbrirBDUS();
    // Opening is timed once, not repeated.
    const double abrir = reloj.nsecsElapsed() / 1e6;

    // A half-open range: all of December 2026, up to but not including 1 January.
    const TDateTime desde = EncodeDate(2026, 12, 1);
    const TDateTime hasta = EncodeDate(2027, 1, 1);
    int marcas = 0;
    int festivos = 0;
    reloj.restart();
    for (int v = 0; v < veces; ++v) {
        // Reset on each pass, so only the last pass's count remains.
        marcas = 0;
        // Markers through the table cursor, as the month control reads them.
        bases.Notas.SetIndexName(QStringLiteral("IDXNotas"));
        bases.Notas.SetFiltro({{QStringLiteral("Fecha"), QStringLiteral(">="), desde},
                               {QStringLiteral("Fecha"), QStringLiteral("<"), hasta}});
        for (bases.Notas.First(); !bases.Notas.Eof(); bases.Notas.Next())
            if (bases.Notas.FieldByName(QStringLiteral("Existe")).AsBoolean())
                ++marcas;
        // The filter is removed so each pass, and the queries after, start from the whole table.
        bases.Notas.QuitarFiltro();
    }
    // The mean of the passes in milliseconds (total nanoseconds / 1e6 / veces), not a median.
    const double cursor = reloj.nsecsElapsed() / 1e6 / veces;
    reloj.restart();
    for (int v = 0; v < veces; ++v) {
        // The query is built and opened on each pass, so its preparation is timed too; marcas is
        // overwritten here, so the day count printed below comes from this query.
        TVDBQuery q(&bases.BDUS, QStringLiteral("SELECT Fecha, Color FROM Notas WHERE Fecha >= ? "
                                                "AND Fecha < ? AND Existe = 1"));
        q.Params << desde << hasta;
        q.Open();
        marcas = q.RecordCount();
    }
    const double sql = reloj.nsecsElapsed() / 1e6 / veces;
    reloj.restart();
    for (int v = 0; v < veces; ++v) {
        TVDBQuery fijos(&bases.BDUS, QStringLiteral("SELECT FECHA, DESCRI FROM FESFijos WHERE "
                                                    "FECHA LIKE ?"));
        // Fixed holidays are matched by the text pattern "%/12", the variable ones by the date
        // range.
        fijos.Params << QStringLiteral("%/12");
        fijos.Open();
        TVDBQuery variables(&bases.BDUS, QStringLiteral("SELECT FECHA, DESCRI FROM FESVariables "
                                                        "WHERE FECHA >= ? AND FECHA < ?"));
        variables.Params << desde << hasta;
        variables.Open();
        festivos = fijos.RecordCount() + variables.RecordCount();
    }
    const double fes = reloj.nsecsElapsed() / 1e6 / veces;
    std::printf("Abrir Data.db (con comprobación de tablas): %8.2f ms\n", abrir);
    std::printf("Marcas de notas del mes, cursor:           %8.2f ms (%d días)\n", cursor, marcas);
    std::printf("Marcas de notas del mes, consulta:         %8.2f ms\n", sql);
    std::printf("Festivos del mes:                          %8.2f ms (%d)\n", fes, festivos);
    bases.CerrarBDUS();
    return 0;
}
