// What the measurements on GenerarDatos' Data.db share: a run of their own that never touches
// the user's settings, a copy of the Data.db to work on, and the median of the runs.
#pragma once

#include "Constantes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Before the application exists: offscreen, settings and documents inside casa.
inline void PrepararCasaDeMedida(const QTemporaryDir& casa) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", casa.filePath(QStringLiteral("docs")).toLocal8Bit());
}

// The settings of the build's program folder, with a copy of carpeta's Data.db inside casa as
// the data folder (the runs write to it); false, said on stderr, when it cannot be copied.
inline bool CopiarDataDBDeMedida(const char* carpeta, const QTemporaryDir& casa) {
    InicializarConstantes(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"));
    const QString origen =
        QDir(QString::fromLocal8Bit(carpeta)).absolutePath() + QLatin1Char('/') + FicheroBDUS;
    DirDatos = casa.filePath(QStringLiteral("datos")) + QLatin1Char('/');
    QDir().mkpath(DirDatos);
    if (QFile::copy(origen, DirDatos + FicheroBDUS))
        return true;
    std::fprintf(stderr, "No se puede copiar %s (créela con GenerarDatos)\n", qPrintable(origen));
    return false;
}
