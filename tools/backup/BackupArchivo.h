// The backup archive: written from the user's files, or restored over them.
#pragma once

#include "BackupComandos.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Entries of an archive, in this order.
inline const QString EntradaDatos = QStringLiteral("Data.db");
inline const QString EntradaIni = QStringLiteral("Zentilo7.ini");
inline const QString EntradaLog = QStringLiteral("Zentilo.log");
inline const QString EntradaVersion = QStringLiteral("version");

inline const QString MsgCreandoBackup = QStringLiteral("Creando Copia de Seguridad.");
inline const QString MsgBackupTerminado = QStringLiteral("Backup terminado.");
inline const QString MsgFalloBackup = QStringLiteral("Fallo al realizar backup.");
inline const QString MsgRestaurando = QStringLiteral("Restaurando Copia de Seguridad.");
inline const QString MsgRestauracionCorrecta =
    QStringLiteral("Restauración concluida correctamente.");
inline const QString MsgFalloRestauracion = QStringLiteral("Fallo al realizar restauración.");
inline const QString MsgCopiaIncorrecta = QStringLiteral("Copia de Seguridad Incorrecta.");
inline const QString MsgCopiaAnterior = QStringLiteral("Copia de Seguridad de versión anterior.");
inline const QString MsgAbortada = QStringLiteral("Operacion abortada.");
inline const QString MsgFaltanFicheros =
    QStringLiteral("Fichero Copia de Seguridad incorrecto.\r\n\r\nNo se encuentran algunos de sus "
                   "ficheros.");
inline const QString MsgVersionAnterior =
    QStringLiteral("Fichero Copia de Seguridad incorrecto.\r\n\r\nLa Copia de Seguridad "
                   "corresponde a una versión\r\nanterior de Zentilo y podría causar errores.");
inline const QString MsgEntradasNoValidas =
    QStringLiteral("Fichero Copia de Seguridad incorrecto.\r\n\r\nAlgunos de sus ficheros no son "
                   "válidos.");
inline const QString MsgDatosAjenos =
    QStringLiteral("Fichero Copia de Seguridad incorrecto.\r\n\r\nSu Base de Datos no es de "
                   "Zentilo o está dañada.");
QString MsgVersionDistinta(const QString& versionCopia);

// Whether ruta opens with Data.db's key and passes the check of a Data.db to work on: whole,
// with a data version, and, at the current version, every table of the installed Data.db
// `actual` (when there is one).
bool EsDataDBDeZentilo(const QString& ruta, const QString& dirPrograma, const QString& actual = {});

// What the job tells the window, and the one question it asks.
struct TEventosCopia {
    // An entry was added: its name goes to the current-file label, the total bar moves on.
    std::function<void(const QString& entrada)> ElementoAnadido;
    // Work within one entry: position of total bytes.
    std::function<void(const QString& entrada, qint64 posicion, qint64 total)> Progreso;
    std::function<void(const QString& texto)> Avisar;
    // Yes/No; true goes on.
    std::function<bool(const QString& texto)> Preguntar;
};

struct TResultadoBackup {
    bool Correcto = false;
    QString Ruta;  // the archive written (or meant to be)
    QString Error; // why it failed
};

// Writes the archive: to the target folder when it exists, else to the Backups folder (created).
// version: the main program's version ("" when unreadable: no version entry). With
// "Redundante", a copy also goes to the Backups folder unless the archive is already there.
TResultadoBackup HacerBackup(const TEntornoBackup& entorno, const TComandoBackup& comando,
                             const QString& version, const TEventosCopia& eventos = {});

enum class TRestauracion { Correcta, Incorrecta, VersionAnterior, Abortada, Fallo };

// Checks the archive and, when it passes, replaces Data.db, the log and with "config" the
// settings file (which keeps naming the current data folder, where Data.db goes), all together:
// nothing is replaced unless every entry needed inflated with a good CRC, its Data.db is one of
// ours and every file could be written; a failure half-way puts back the files already replaced.
// error: why it failed.
TRestauracion Restaurar(const TEntornoBackup& entorno, const TComandoBackup& comando,
                        const QString& version, const TEventosCopia& eventos = {},
                        QString* error = nullptr);

// How the window ends a job: its result line, in red or not, and whether it closes by itself.
struct TFinalCopia {
    QString Texto;
    bool Rojo = false;
    bool Cerrar = false;
};
TFinalCopia FinalBackup(bool correcto);
TFinalCopia FinalRestauracion(TRestauracion r);
