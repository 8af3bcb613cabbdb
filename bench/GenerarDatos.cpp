// Fills a Data.db with the data of a long-time user: 30 years of day notes in rich text,
// 5,000 contacts, 30,000 appointments, 60,000 accounting entries, 2,000 tasks and the
// holidays of every year. The key comes from Zentilo.keys or ZENTILO_DB_KEY.
//   GenerarDatos [--escala N] <carpeta>
// --escala N multiplies every count and the years by N (300 years at 10).
#include "DatosGrandes.h"
#include "UBaseDatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    int escala = 1;
    QString carpeta;
    bool bien = true;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--escala") && i + 1 < args.size())
            escala = args[++i].toInt(&bien);
        else if (carpeta.isEmpty())
            carpeta = args[i];
        else
            bien = false;
    }
    // The notes end in 2026 and begin 30 × escala years before: the year stays above 0.
    if (!bien || carpeta.isEmpty() || escala < 1 || escala > 60) {
        std::fprintf(stderr, "Uso: GenerarDatos [--escala N (1 a 60)] <carpeta>\n");
        return 2;
    }
    DirDatos = QDir(carpeta).absolutePath() + QLatin1Char('/');
    DirPrograma = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    QDir().mkpath(DirDatos);
    LogErrores = std::make_unique<TErrorLog>();
    TBasesDatos bases;
    if (bases.ExisteBaseDatos()) {
        std::fprintf(stderr, "Ya existe %s\n", qPrintable(DirDatos + FicheroBDUS));
        return 1;
    }
    QElapsedTimer reloj;
    reloj.start();
    const auto paso = [&reloj](const char* que, int filas) {
        std::printf("%-28s %7d filas %8lld ms\n", que, filas,
                    static_cast<long long>(reloj.restart()));
    };
    if (!bases.CrearBaseDatos()) {
        std::fprintf(stderr, "%s\n", qPrintable(LogErrores->Lineas().join(QLatin1Char('\n'))));
        return 1;
    }
    bases.AbrirBDUS();
    paso("Crear y abrir", 0);
    // The day the rows end stays fixed, so every run measures the same data.
    GenerarDatosGrandes(bases, TTamanoDatos().Escalado(escala), EncodeDate(2026, 12, 13), paso);
    // A long-time user's first start is long past: no welcome notes at each measured start.
    bases.BDUS.ExecSQL(QStringLiteral("UPDATE Usuario SET PrimeraVez = ?"), {false});
    bases.CerrarBDUS();
    std::printf("Data.db: %lld bytes\n",
                static_cast<long long>(QFileInfo(DirDatos + FicheroBDUS).size()));
    return 0;
}
