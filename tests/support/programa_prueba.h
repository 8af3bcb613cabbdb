// The settings of a normal copy of the program for tests of the real main window; undone at
// the end. No dialog may wait for an answer: the prompter is scripted.
#pragma once

#include "Constantes.h"
#include "conducta.h"
#include "entorno.h"
#include "prompter.h"

#include <QDir>
#include <QFile>

struct Programa {
    // referencia: the program folder also holds the build's Zentilo.cdb and Zentilo.keys, and
    // the data folder is a fresh one of the test's own.
    explicit Programa(bool referencia = false) {
        qputenv("ZENTILO_DB_KEY", prueba::ClaveDataDb);
        const QString carpeta = prueba::CarpetaNueva(QStringLiteral("prog"));
        if (referencia)
            for (const char* f : {"Zentilo.cdb", "Zentilo.keys"})
                QFile::copy(QDir(prueba::CarpetaProgramas()).filePath(QLatin1String(f)),
                            QDir(carpeta).filePath(QLatin1String(f)));
        InicializarConstantes(carpeta);
        // As the program's main: windows fit the screen as they are shown.
        InstalarConductaVentanas();
        // No test reaches the support site for its update list.
        ConfigUsuario.TXInicio.Actualizaciones = false;
        if (referencia)
            DirDatos = prueba::CarpetaNueva(QStringLiteral("datos")) + QLatin1Char('/');
        QDir().mkpath(DirDatos);
        Terminando = false;
    }
    ~Programa() {
        FinalizarConstantes();
        Terminando = false;
    }
    TPrompterDePrueba prompter;
};
