// The command line the main program starts Backup with, and the folders and files it works on.
#pragma once

#include <QString>
#include <QStringList>

// Product code every call must carry first, exactly.
inline const QString CodigoProducto = QStringLiteral("Zent7");
inline const QString ModoBackup = QStringLiteral("Backup");
inline const QString ModoRestore = QStringLiteral("Restore");
inline const QString OpcionRedundante = QStringLiteral("Redundante");
inline const QString OpcionConfig = QStringLiteral("config");

// Exit status of the program, for the main program and for scripts.
enum TCodigoSalida : int {
    SalidaCorrecta = 0,  // the backup was written, or the restore done
    SalidaLlamada = 1,   // not started as Zentilo starts it, or a mode it does not know
    SalidaFallo = 2,     // the backup or the restore failed; no user file was changed
    SalidaRechazada = 3, // the restore was refused or cancelled; no user file was changed
};
// How to call the program, with its exit status.
extern const QString TextoUso;

struct TComandoBackup {
    bool Valido = false; // the product code came first
    QString Modo;        // "Backup", "Restore" or anything else (then nothing is done)
    QString Destino;     // backup: target folder; restore: the archive's full path
    QString Archivo;     // the archive's file name
    QString Opcion;      // "Redundante" or "config", or empty
};

// Arguments after the program's own name.
TComandoBackup LeerComando(const QStringList& argumentos);

// Where the program finds the user's files.
struct TEntornoBackup {
    QString DirPrograma; // ends with "/"
    QString FicheroIni;  // the settings file
    QString FicheroLog;  // the error log
    QString DirDatos;    // ends with "/"
    QString NombreSkin;  // [Skin] Nombre
    QString DirBackups() const { return DirDatos + QStringLiteral("Backups/"); }
    QString FicheroDatos() const { return DirDatos + QStringLiteral("Data.db"); }
};

// Reads the settings file of dirUsuarioDatos + "Zentilo/": the data folder and the skin.
// A missing file leaves the defaults.
TEntornoBackup LeerEntorno(const QString& dirPrograma, const QString& dirUsuarioDatos,
                           const QString& dirDocumentos);

// The main program's version beside us as "major.minor.release.build"; empty when unreadable.
QString VersionActual(const QString& dirPrograma);
