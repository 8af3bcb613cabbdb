// Backup of the generated Data.db (with the settings and the log) against `zip -9` of the
// same files, and its restore against `unzip` of the same archive; medians of a few runs.
//   build-rel/bench/bench_copia <carpeta con Data.db> [ejecuciones]
#include "BackupArchivo.h"
#include "medida.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

bool Ejecutar(const QString& programa, const QStringList& argumentos, const QString& carpeta) {
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(programa, argumentos);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 3);
    if (!argumentos)
        return 2;
    const int veces = argumentos->Veces;
    const QString version = QStringLiteral("7.3.5.0");
    QTemporaryDir tmp;
    TEntornoBackup entorno;
    entorno.DirPrograma = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    entorno.DirDatos = tmp.filePath(QStringLiteral("datos")) + QLatin1Char('/');
    entorno.FicheroIni = tmp.filePath(QStringLiteral("Zentilo7.ini"));
    entorno.FicheroLog = tmp.filePath(QStringLiteral("Zentilo.log"));
    QDir().mkpath(entorno.DirDatos);
    const QString copias = tmp.filePath(QStringLiteral("copias"));
    const QString par = tmp.filePath(QStringLiteral("par"));
    QDir().mkpath(copias);
    QDir().mkpath(par);
    medida::Progreso(QStringLiteral("Copia: preparando los ficheros"));
    const QString ini = QStringLiteral("[Inicio]\r\nBase Datos=%1\r\n").arg(entorno.DirDatos);
    const QByteArray log = QByteArray("Zentilo 7.3.5\r\nInicio de Zentilo\r\n").repeated(200);
    // The peer compresses the very files of our archive, its version entry included.
    if (!QFile::copy(
            QDir(QString::fromLocal8Bit(argumentos->Carpeta)).filePath(QStringLiteral("Data.db")),
            entorno.FicheroDatos()) ||
        !QFile::copy(entorno.FicheroDatos(), par + QStringLiteral("/Data.db")) ||
        !Escribir(entorno.FicheroIni, ini.toUtf8()) ||
        !Escribir(par + QStringLiteral("/Zentilo7.ini"), ini.toUtf8()) ||
        !Escribir(entorno.FicheroLog, log) ||
        !Escribir(par + QStringLiteral("/Zentilo.log"), log) ||
        !Escribir(par + QStringLiteral("/version"), version.toUtf8())) {
        std::fprintf(stderr, "No se pueden preparar los ficheros (¿Data.db de GenerarDatos?)\n");
        return 1;
    }

    TComandoBackup copia;
    copia.Valido = true;
    copia.Modo = ModoBackup;
    copia.Destino = copias;
    copia.Archivo = QStringLiteral("copia.zip");
    std::vector<double> nuestra, zip, restaurar, unzip, memoria;
    QString archivo;
    for (int i = 0; i < veces; ++i) {
        medida::Progreso(QStringLiteral("Copia %1 de %2").arg(i + 1).arg(veces));
        QFile::remove(copias + QStringLiteral("/copia.zip"));
        QElapsedTimer reloj;
        medida::ReiniciarPicoMemoria();
        reloj.start();
        const TResultadoBackup r = HacerBackup(entorno, copia, version);
        nuestra.push_back(reloj.nsecsElapsed() / 1e6);
        memoria.push_back(medida::PicoMemoriaMB());
        if (!r.Correcto) {
            std::fprintf(stderr, "Fallo de la copia: %s\n", qPrintable(r.Error));
            return 1;
        }
        archivo = r.Ruta;
        QFile::remove(par + QStringLiteral("/par.zip"));
        reloj.restart();
        if (!Ejecutar(QStringLiteral("zip"),
                      {QStringLiteral("-9"), QStringLiteral("-q"), QStringLiteral("par.zip"),
                       QStringLiteral("Data.db"), QStringLiteral("Zentilo7.ini"),
                       QStringLiteral("Zentilo.log"), QStringLiteral("version")},
                      par)) {
            std::fprintf(stderr, "zip falló\n");
            return 1;
        }
        zip.push_back(reloj.nsecsElapsed() / 1e6);
    }
    TComandoBackup recuperar = copia;
    recuperar.Modo = ModoRestore;
    recuperar.Destino = archivo;
    const QString fuera = tmp.filePath(QStringLiteral("unzip"));
    for (int i = 0; i < veces; ++i) {
        medida::Progreso(QStringLiteral("Restauración %1 de %2").arg(i + 1).arg(veces));
        QElapsedTimer reloj;
        reloj.start();
        const TRestauracion r = Restaurar(entorno, recuperar, version);
        restaurar.push_back(reloj.nsecsElapsed() / 1e6);
        if (r != TRestauracion::Correcta) {
            std::fprintf(stderr, "Fallo de la restauración\n");
            return 1;
        }
        QDir(fuera).removeRecursively();
        QDir().mkpath(fuera);
        reloj.restart();
        if (!Ejecutar(QStringLiteral("unzip"), {QStringLiteral("-q"), archivo}, fuera)) {
            std::fprintf(stderr, "unzip falló\n");
            return 1;
        }
        unzip.push_back(reloj.nsecsElapsed() / 1e6);
    }
    using medida::Cifra;
    using medida::Mediana;
    std::fprintf(stderr, "Archivo: %lld bytes; zip -9: %lld bytes\n",
                 static_cast<long long>(QFileInfo(archivo).size()),
                 static_cast<long long>(QFileInfo(par + QStringLiteral("/par.zip")).size()));
    medida::Fila(QStringLiteral("Copia de seguridad de la Data.db de 30 años"),
                 Cifra(Mediana(nuestra), "ms"), Cifra(Mediana(zip), "ms"),
                 QStringLiteral("≤ 1,05"));
    medida::Fila(QStringLiteral("Restauración de esa copia"), Cifra(Mediana(restaurar), "ms"),
                 Cifra(Mediana(unzip), "ms"), QStringLiteral("≤ 1,1"));
    // The whole process (its libraries included) at its highest during the backup.
    medida::Fila(QStringLiteral("Memoria máxima de la copia de seguridad (RSS)"),
                 Cifra(*std::max_element(memoria.begin(), memoria.end()), "MB"), QString(),
                 QStringLiteral("≤ 30 MB"));
    return 0;
}
