// Backup of the generated Data.db (with the settings and the log) against `zip -0` of the same
// files (the archive stores the enciphered Data.db as it is, method 0: like with like), with
// `zip -9` of them and `cp` of them (the disk's floor) beside it; and its restore against what
// a careful restore by hand does, like with like: `unzip` of the same archive, then the
// sqlcipher shell's `PRAGMA integrity_check` of the Data.db it extracted (a restore replaces
// nothing with a copy that is not whole), with `unzip` alone beside it. Medians of a few runs.
//   build-rel/bench/bench_copia <carpeta con Data.db> [ejecuciones]
#include "../tests/platform/db/shell_sqlcipher.h"
#include "BackupArchivo.h"
#include "medida.h"
#include "vdbclaves.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the program in the given folder and waits with no time limit. The result is true only when
// the program exits normally with code 0, so a crash, a non-zero code or a program that cannot
// start all count as failure.
bool Ejecutar(const QString& programa, const QStringList& argumentos, const QString& carpeta) {
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(programa, argumentos);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The result is true only when the file opens for writing and every byte of the data is written,
// so a short write counts as failure.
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
    // The same version string goes into our archive through HacerBackup and into the peer's
    // "version" file, so both archives hold the same four files.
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
    // The log is 34 bytes a repetition (15 for the first line, 19 for the second), so 200
    // repetitions give 6,800 bytes.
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
        // QFile::copy does not overwrite, which is why the copies go into the fresh temporary
        // folders. Any failed step ends the run with 1.
        std::fprintf(stderr, "No se pueden preparar los ficheros (¿Data.db de GenerarDatos?)\n");
        return 1;
    }

    // The backup command is built once. The restore command below is a copy of it with only the
    // mode and the destination changed.
    TComandoBackup copia;
    copia.Valido = true;
    copia.Modo = ModoBackup;
    copia.Destino = copias;
    copia.Archivo = QStringLiteral("copia.zip");
    std::vector<double> nuestra, zip0, zip9, copiar, restaurar, unzip, unzipYComprobar, memoria;
    const QStringList ficheros{QStringLiteral("Data.db"), QStringLiteral("Zentilo7.ini"),
                               QStringLiteral("Zentilo.log"), QStringLiteral("version")};
    const QString copiados = tmp.filePath(QStringLiteral("cp"));
    QDir().mkpath(copiados);
    // Milliseconds of one run of the program in the peer's folder; -1 when it fails.
    const auto Par = [&](const QString& programa, const QStringList& argumentos) {
        QElapsedTimer reloj;
        reloj.start();
        if (!Ejecutar(programa, argumentos, par)) {
            std::fprintf(stderr, "%s falló\n", qPrintable(programa));
            return -1.0;
        }
        return reloj.nsecsElapsed() / 1e6;
    };
    QString archivo;
    for (int i = 0; i < veces; ++i) {
        medida::Progreso(QStringLiteral("Copia %1 de %2").arg(i + 1).arg(veces));
        // The previous run's archive is removed so every run writes copia.zip into the same empty
        // state.
        QFile::remove(copias + QStringLiteral("/copia.zip"));
        QElapsedTimer reloj;
        // The peak is reset before the timer starts, so memoria holds this run's peak alone.
        medida::ReiniciarPicoMemoria();
        reloj.start();
        const TResultadoBackup r = HacerBackup(entorno, copia, version);
        nuestra.push_back(reloj.nsecsElapsed() / 1e6);
        memoria.push_back(medida::PicoMemoriaMB());
        if (!r.Correcto) {
            std::fprintf(stderr, "Fallo de la copia: %s\n", qPrintable(r.Error));
            return 1;
        }
        // Only the last run's archive path survives the loop, and all the restores use it.
        archivo = r.Ruta;
        // Both levels run in each pass. Their old archives are removed first because zip adds to
        // an existing archive instead of building a new one. The second character of "-0" or "-9"
        // picks the vector.
        for (const char* nivel : {"-0", "-9"}) {
            QFile::remove(par + QStringLiteral("/par%1.zip").arg(QLatin1String(nivel)));
            const double ms =
                Par(QStringLiteral("zip"),
                    QStringList{QLatin1String(nivel), QStringLiteral("-q"),
                                QStringLiteral("par%1.zip").arg(QLatin1String(nivel))} +
                        ficheros);
            // Par gives -1 when the program fails, so any negative time ends the run.
            if (ms < 0)
                return 1;
            (nivel[1] == '0' ? zip0 : zip9).push_back(ms);
        }
        // The earlier copies are cleared so cp creates every file anew, as on the first run.
        for (const QString& f : ficheros)
            QFile::remove(copiados + QLatin1Char('/') + f);
        // cp takes the four files and then the destination folder as its last argument.
        const double ms = Par(QStringLiteral("cp"), ficheros + QStringList{copiados});
        if (ms < 0)
            return 1;
        copiar.push_back(ms);
    }
    TComandoBackup recuperar = copia;
    recuperar.Modo = ModoRestore;
    recuperar.Destino = archivo;
    const QString fuera = tmp.filePath(QStringLiteral("unzip"));
    // The key comes from the same program folder the backup environment uses. The shell needs it
    // to open the extracted Data.db.
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, entorno.DirPrograma);
    for (int i = 0; i < veces; ++i) {
        medida::Progreso(QStringLiteral("Restauración %1 de %2").arg(i + 1).arg(veces));
        QElapsedTimer reloj;
        reloj.start();
        // The restore is timed alone. The unzip and check below are timed separately for the
        // reference.
        const TRestauracion r = Restaurar(entorno, recuperar, version);
        restaurar.push_back(reloj.nsecsElapsed() / 1e6);
        if (r != TRestauracion::Correcta) {
            std::fprintf(stderr, "Fallo de la restauración\n");
            return 1;
        }
        // Each extraction starts in an empty folder, so no file from the previous pass is already
        // there.
        QDir(fuera).removeRecursively();
        QDir().mkpath(fuera);
        reloj.restart();
        if (!Ejecutar(QStringLiteral("unzip"), {QStringLiteral("-q"), archivo}, fuera)) {
            std::fprintf(stderr, "unzip falló\n");
            return 1;
        }
        unzip.push_back(reloj.nsecsElapsed() / 1e6);
        // The shell's defaults are the program's cipher settings.
        if (prueba::Shell(QDir(fuera).filePath(QStringLiteral("Data.db")), clave,
                          "PRAGMA integrity_check;") != "ok") {
            std::fprintf(stderr, "El shell de sqlcipher no da la Data.db extraída por buena\n");
            return 1;
        }
        // The clock was restarted just before unzip, so this time covers unzip plus the integrity
        // check, the whole reference the restore is set against.
        unzipYComprobar.push_back(reloj.nsecsElapsed() / 1e6);
    }
    using medida::Cifra;
    using medida::Mediana;
    // These sizes are those of the last run's archives, the only ones left on disk.
    std::fprintf(stderr, "Archivo: %lld bytes; zip -0: %lld bytes; zip -9: %lld bytes\n",
                 static_cast<long long>(QFileInfo(archivo).size()),
                 static_cast<long long>(QFileInfo(par + QStringLiteral("/par-0.zip")).size()),
                 static_cast<long long>(QFileInfo(par + QStringLiteral("/par-9.zip")).size()));
    // Our median backup time is set against the median of zip -0. The medians of zip -9 and cp
    // appear only in the reference text.
    medida::Fila(
        QStringLiteral("Copia de seguridad de la Data.db de 30 años"),
        Cifra(Mediana(nuestra), "ms"),
        medida::Referencia(Mediana(zip0), "ms",
                           QStringLiteral("zip -0 de los mismos ficheros; zip -9: %1; "
                                          "cp: %2")
                               .arg(Cifra(Mediana(zip9), "ms"), Cifra(Mediana(copiar), "ms"))),
        QStringLiteral("≤ 1,05"));
    // The restore is compared with unzip and the check together, since a restore also verifies the
    // copy before it replaces anything. The time of unzip alone is shown beside them.
    medida::Fila(QStringLiteral("Restauración de esa copia"), Cifra(Mediana(restaurar), "ms"),
                 medida::Referencia(Mediana(unzipYComprobar), "ms",
                                    QStringLiteral("unzip del mismo archivo y PRAGMA "
                                                   "integrity_check del shell de sqlcipher "
                                                   "sobre la Data.db extraída; unzip solo: %1")
                                        .arg(Cifra(Mediana(unzip), "ms"))),
                 QStringLiteral("≤ 1,1"));
    // The whole process (its libraries included) at its highest during the backup.
    medida::Fila(QStringLiteral("Memoria máxima de la copia de seguridad (RSS)"),
                 Cifra(*std::max_element(memoria.begin(), memoria.end()), "MB"), QString(),
                 QStringLiteral("≤ 30 MB"));
    // On return the temporary folder goes out of scope and removes every copy, archive and
    // extraction made under it.
    return 0;
}
