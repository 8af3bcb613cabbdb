// The program's start-up rules without widgets: single instance, screen size, the data folder
// of a first start (with the offer to take over an older release's data), the required files,
// the start mode and the backup at exit. The main block and the main window only wire them.
#pragma once

#include "Constantes.h"
#include "Instancia.h"
#include "vdrdia.h"
#include "vdrfichero.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class TVDBDatabase;

// First arguments with a meaning at start-up.
inline const QString ArgumentoReinicio = QStringLiteral("reinicio");
inline const QString ArgumentoInicioSistema = QStringLiteral("LinCom31");
// Registry key and value where an older release left its data folder.
inline const QString ClaveRegistroAnterior = QStringLiteral("SOFTWARE\\VELDROM\\Zentilo\\Inicio");
inline const QString ValorRegistroAnterior = QStringLiteral("BaseDatos");
// Longest wait, on a restart, for the previous instance to let the marker go.
inline constexpr int EsperaReinicioMs = 15000;
// Pause before the message loop on a restart.
inline constexpr int PausaReinicioMs = 3000;

// Takes the single-instance marker. False when another instance holds it; on a restart
// (reinicio) the previous instance is given up to esperaMs to end first.
bool TomarInstanciaUnica(bool reinicio, int esperaMs = EsperaReinicioMs);

// The smallest screen the windows are drawn for: 800 x 600.
bool PantallaSuficiente(const QSize& pantalla);

// A data folder that cannot be on this machine (a relative path, a Windows drive or a
// network path from an older settings file) is replaced, for this run, by Documents +
// "Zentilo 7/". Returns the folder to use.
QString CarpetaDatosUtilizable(const QString& dirDatos);
// An absolute data folder other than the default one that is not there (a disk not
// connected): it is replaced for the run, never created empty.
bool CarpetaDatosAusente(const QString& dirDatos);
// The question when the data folder ausente is missing and usada is used instead.
QString MsgCarpetaDatosAusente(const QString& ausente, const QString& usada);

// The folder of an older release's data: the registry value when set (taken as it is), else
// Documents + "Zentilo/" when it holds BUS.MDB. Empty when none.
QString CarpetaDatosAnterior();

// The question that offers the older data.
QString PreguntaImportarAnterior(const QString& carpetaAnterior, const QString& dirDatos);

// A failure of a start-up step done away from the main thread, logged later by it.
struct TFallo {
    QString Mensaje;
    QString Contexto;
};
using TFallos = QList<TFallo>;

// What a run killed while it replaced files (restore, move, copy) left under the program's own
// temporary names in the folders given, among the files last changed before hasta (all when
// invalid): new halves are removed; an old file put aside whose place is empty goes back to it.
// Nothing else is touched. Returns a line for each file put back or left as it was.
TFallos LimpiarRestosTemporales(const QStringList& carpetas, const QDateTime& hasta = {});

// A file of the data folder put aside by a killed run goes back first (the other folders'
// leftovers are left to LimpiarRestosTemporales once the window is up). First start on a data
// folder (only outside portable mode, when DirDatos does not exist yet):
// creates the backup and older-data folders, offers the older release's data through the
// prompter and copies BUS.MDB, BUA.DB and Notas/ when accepted, each step on its own.
// Then creates the data folders. Failures are logged and start-up goes on.
void PrepararCarpetaDatos();

// Bundle of the program's own resources, beside the program.
inline const QString FicheroRecursos = QStringLiteral("Zentilo.rcc");
// Welcome notes of the first run in that bundle (rich text): today's and tomorrow's.
inline constexpr int RecursoNotaHoy = 300;
inline constexpr int RecursoNotaManana = 301;
// The required file missing beside the program, empty when all are there.
QString FicheroEsencialAusente(const QString& dirPrograma);
// The message for a missing required file: Zentilo.cdb is named with its folder.
QString MsgFicheroEsencialAusente(const QString& dirPrograma, const QString& fichero);

// What the main window does at the end of its creation.
struct TModoInicio {
    bool Terminar = false;       // ends at once, nothing shown
    bool Reducido = false;       // the reduced window first
    bool PedirPassword = false;  // the start-up password
    bool Bandeja = false;        // straight to the tray
    bool CentrarBandeja = false; // the window's place after the tray is the screen's centre
    bool operator==(const TModoInicio&) const = default;
};
// inicioSistema: started with the system ("LinCom31"); existeNota: today has a day note.
TModoInicio DecidirModoInicio(bool inicioSistema, const TXInicio& inicio, bool existeNota);

// Name of the exit backup archive: "yyyymmdd(version)_user.ZIP".
QString NombreArchivoBackup(TDateTime fecha, const QString& usuario);

// Arguments of the Backup program for the backup at exit, or nothing when none is due:
// Diarios and today's archive missing from the folder, or Siempre. "Redundante" is added when
// asked for and the folder is not the data folder's own Backups folder.
std::optional<QStringList> ArgumentosBackupSalida(const TXBackup& backup, const QString& dirDatos,
                                                  TDateTime fecha, const QString& usuario);

// Backup puts the settings file and the log into the archive and reads the data folder from
// the settings: all of it goes to the disk first (a first session has written neither yet).
void PrepararFicherosBackup();

// Exit backup archives by name: "yyyymmdd(…)_….ZIP" or ".CAB".
bool EsArchivoBackup(const QString& nombre);
// Left-over temporary tables by name: 17 digits and ".data".
bool EsTablaTemporal(const QString& nombre);
// Deletes, when [Backup] Eliminar is set, the backup archives of [Backup] Directorio last
// changed before hoy − [Backup] Dias. Nothing else in the folder is touched.
TFallos BorrarBackupsAntiguos(const TXBackup& backup, TDateTime hoy);
// Deletes the temporary tables a previous run left in the data folder.
TFallos BorrarTablasTemporales(const QString& dirDatos);

// What the data folder holds, looked at without changing anything in it.
enum class TEstadoDatos {
    Nueva,    // nothing yet: Data.db is to be created
    Actual,   // Data.db of this version
    Anterior, // data of an older release (Data.db below this version, or the legacy files)
    Ilegible  // a Data.db that cannot be opened: damaged, another key, or not ours
};
struct TDatosExistentes {
    TEstadoDatos Estado = TEstadoDatos::Nueva;
    int Version = 0; // the version read; 0 when not known
    QString Error;   // why Data.db could not be opened
};
// With a connection, Data.db is opened through it for reading and writing (nothing is written
// all the same) and left open when the data is current, so the caller need not derive the key
// a second time; it is closed otherwise. clave: the key to open with, the program's when empty.
TDatosExistentes ExaminarDatos(const QString& dirDatos, const QString& dirPrograma,
                               TVDBDatabase* conexion = nullptr, const QByteArray& clave = {});

// The data version of an older release's files in dirDatos, read through the legacy stores:
// BUA.DB's when it is there (0 when it cannot be read, logged), else BUS.MDB's (12 when it
// cannot be read, logged); nullopt when neither is there. The stores work on a private copy,
// so the data folder is left exactly as it is.
std::optional<int> VersionDatosLegados(const QString& dirDatos, const QString& dirPrograma);

// Data that only the upgrade may change: the program ends and leaves it as it is.
extern const QString MsgDatosVersionAnterior;
// The same with the data version read, when known.
QString MsgDatosAnteriores(int version);
// A Data.db that cannot be opened; ruta is the file.
QString MsgDataDBIlegible(const QString& ruta);
// What keeps Data.db of dirDatos from being written by this user: the file (when it exists and
// cannot be read and written) or the folder; empty when neither.
QString SinPermisoEscritura(const QString& dirDatos);
// A Data.db of dirDatos that could not be created or opened: the cause the user can act on
// (the key file, the folder, permissions, a full disk), else that the file is not readable.
// error: the engine's text, for the log.
QString MsgDataDBNoSeAbre(const QString& dirDatos, const QString& dirPrograma,
                          const QString& error);

// The weather picture of vdrg.rcc for [Clima] Grados: 86 from 30 up, 88 up to 4, else 87.
int RecursoTemperatura(int grados);
// The tray icon's hint from the facts of the month control's day: the date, then the zodiac
// sign and the week number when shown, then the days passed and left in the year.
QString TextoBandeja(const TDayInfo& dia, bool horoscopo, bool semanas);
