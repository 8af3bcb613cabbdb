// What the measurements on the Data.db of GenerarDatos share: settings and log in a throw-away
// folder, never the user's; a copy of the Data.db there, since the runs write to it; medians.
#pragma once

#include "Constantes.h"
#include "medida.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

// Create before the QApplication: it points the settings and documents folders inside itself.
struct TCasaBench {
    TCasaBench() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DOCUMENTS_DIR", casa.filePath(QStringLiteral("docs")).toLocal8Bit());
        medida::EscribirAjustes(casa.filePath(QStringLiteral("config")));
    }
    // The settings of the build's program folder, and DirDatos a copy of carpeta's Data.db;
    // false (said on stderr) when it cannot be copied.
    bool CopiarDatos(const char* carpeta) {
        InicializarConstantes(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"));
        const QString origen =
            QDir(QString::fromLocal8Bit(carpeta)).absolutePath() + QLatin1Char('/') + FicheroBDUS;
        DirDatos = casa.filePath(QStringLiteral("datos")) + QLatin1Char('/');
        QDir().mkpath(DirDatos);
        if (QFile::copy(origen, DirDatos + FicheroBDUS))
            return true;
        std::fprintf(stderr, "No se puede copiar %s (créela con GenerarDatos)\n",
                     qPrintable(origen));
        return false;
    }
    QTemporaryDir casa;
};
