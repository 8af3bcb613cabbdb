// Starting programs and the single-instance marker. Programs are always started with an
// argument list, never through a shell, so no text can turn into a command.
#pragma once

#include <QString>
#include <QStringList>

// Splits a command line as the programs read theirs: blanks separate arguments, double quotes
// group blanks into one argument and are removed, and nothing else is special.
QStringList PartirLineaComandos(const QString& linea);

// The longest a program started with esperar is waited for; then it is stopped.
inline constexpr int LimiteEsperaMs = 30 * 60 * 1000;

// Starts programa (a path, or a name looked up on PATH; a trailing ".exe" is dropped when only
// the bare name exists) with argumentos. Returns 0 once started (with esperar, once it has
// ended), else a system error code: 2 not found, 13 not executable, 8 could not start, 110
// stopped after limiteMs. While it waits the event loop goes on (windows repaint, timers
// fire): the caller takes no second order meanwhile.
// When the application is told to end while it waits (the session's end), the program is
// given up to EsperaAlTerminarMs more to end; if it has not, it is stopped and EINTR returned.
int EjecutarPrograma(const QString& programa, const QStringList& argumentos, bool esperar,
                     int limiteMs = LimiteEsperaMs);

// The longest a waited-for program is given once the application is ending: within the time
// a session's end leaves the program.
inline constexpr int EsperaAlTerminarMs = 5000;

// How many programs started with esperar are running now.
int ProgramasEnEspera();

// The program and the arguments a command line names (see EjecutarAplic); false when no
// program of it can be found.
bool ResolverLineaComandos(const QString& lineaComandos, QString& programa,
                           QStringList& argumentos);

// The same for a whole command line, split by PartirLineaComandos. An unquoted program path
// with blanks is found by trying ever longer leading parts, as the old command lines expect.
int EjecutarAplic(const QString& lineaComandos, bool esperar);

// Single-instance marker: takes a lock named nombre in the user's runtime folder and keeps it
// for the life of the process (the kernel drops it when the process ends, also on a crash).
// True when another holder already has it (including an earlier call of this process), and
// when no folder of this user alone can hold the lock.
bool ProcessExists(const QString& nombre);
// True while some process holds the marker nombre; takes nothing.
bool ProcesoEnEjecucion(const QString& nombre);
// Path of the lock file of a marker (for diagnostics); empty when no private folder exists.
QString RutaMarcaProceso(const QString& nombre);
