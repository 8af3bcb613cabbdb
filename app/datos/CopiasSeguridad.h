// The manual backup and restore: the Backup program's argument lists and the rule of the
// redundant copy. The arguments go as a list, never through a shell.
#pragma once

#include <QString>
#include <QStringList>

// carpeta: the target folder (a trailing "/" is added); archivo: the archive's name.
QStringList ArgumentosBackupManual(const QString& carpeta, const QString& archivo);
// rutaArchivo: the archive's full path; config: the settings file is restored too.
QStringList ArgumentosRestauracion(const QString& rutaArchivo, const QString& archivo, bool config);
// Whether directorio is the data folder's own "Backups" folder, with or without a trailing "/"
// or reached another way; then a redundant copy makes no sense.
bool EsCarpetaBackupsDatos(const QString& directorio, const QString& dirDatos);
// Runs Backup from dirPrograma with the arguments and waits for its end as EjecutarPrograma
// does: 0 once it ended, also when it was stopped at the limit (logged), else the system's
// error code of the start (the caller does not judge Backup's own result).
int EjecutarBackup(const QString& dirPrograma, const QStringList& argumentos);
// Backup restores rutaArchivo (config: the settings file too), waited for as EjecutarBackup,
// whose code it returns. The settings and the log are written first: Backup reads the data
// folder from the settings file.
int RestaurarCopia(const QString& rutaArchivo, bool config);
