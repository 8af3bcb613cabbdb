// The change of data folder: move the database to another folder, create a new one there, or
// use the one that already lies there. Whatever happens, the folder the settings name holds
// a database at every moment.
#pragma once

#include "vdrcarpetas.h"
#include "vdrfichero.h"

#include <QString>
#include <QStringList>
#include <functional>

class TBasesDatos;
class TOperacionesDatos;
class QWidget;

// Whether two files hold the same bytes (read back from the disk).
bool MismoContenido(const QString& a, const QString& b);
// A file of a set replaced together (GuardarFicherosAtomicos): origen copied under a temporary
// name beside destino, read back and compared; 0600, or with origen's permissions (a program
// file's execute bits) when asked.
TFicheroNuevo CopiaVerificada(const QString& origen, const QString& destino,
                              bool permisosDelOrigen = false);
// Copies origen over destino through a temporary name beside it, renamed only once the copy
// has been read back equal: destino is never missing nor half written. False (destino
// untouched) on failure, and when both name the same file.
bool CopiarSustituyendo(const QString& origen, const QString& destino);
// What Data.db's write-ahead log holds goes into the file (the program's connection may stay
// open); false (logged) when it cannot.
bool AsentarDataDB(const QString& ruta);
// The same for a Data.db: what its write-ahead log holds goes into origen first (the
// program's connection may stay open), and what a crash left beside destino goes, so it is
// never applied to the new file. False (destino untouched) when either step fails.
bool CopiarDataDB(const QString& origen, const QString& destino);

enum class TOpcionUbicacion { Mover, Crear, Utilizar };

// Which choices the dialog offers for a target folder, and the one ticked at first.
struct TOpcionesUbicacion {
    bool Mover = false;
    bool Crear = true;
    bool Utilizar = false;
    TOpcionUbicacion Marcada = TOpcionUbicacion::Mover;
};
TOpcionesUbicacion OpcionesUbicacion(const QString& dirDatos, const QString& destino);

enum class TFinUbicacion {
    Hecho,    // the program goes on with the (new or old) folder
    Terminar, // the program must end now (older data to convert at the next start)
};

extern const QString MsgNuevaBaseSeleccionada;
// The database could not be written to the new folder; the data folder is still the old one.
extern const QString MsgNoSeMovioBaseDatos;
extern const QString MsgNoSeCreoBaseDatos;
// The target is the data folder itself (reached another way), lies inside it or holds it.
QString MsgUbicacionNoValida(TRelacionRutas relacion);
// The backups that could not be carried to the new folder: they stay in carpeta.
QString MsgBackupsNoMovidos(const QStringList& ficheros, const QString& carpeta);
// A move a killed run left half done: finished at this start, or not begun (the copy of the
// database had not been completed; the old folder is still in use).
QString MsgTrasladoCompletado(const QString& destino);
QString MsgTrasladoNoHecho(const QString& origen, const QString& destino);

// Where a move of the data folder records what it does while it runs (in the user folder).
QString FicheroTraslado();
// At start-up, before the data folder is used: a move a killed run left half done is finished
// (the settings then name the new folder, the old Data.db and the backups that stayed behind
// are moved) or, when the database had not yet been copied whole, given up; either way the
// halves of files it was writing are removed from both folders, and the user is told which
// folder is in use and what stayed where.
void TerminarTrasladoInterrumpido();

class TCambioUbicacion {
public:
    // bd: the main window's databases (DirDatos decides where they open).
    TCambioUbicacion(TBasesDatos& bd, TOperacionesDatos& op, const QString& destino);
    // One step of the gauge.
    std::function<void()> Avanzar;
    // Runs the choice between the close and the reopen of the databases; messages through
    // the prompter. With Terminar the databases stay closed and the caller ends the program.
    // A target that is, holds or lies inside the data folder is refused and nothing is done.
    TFinUbicacion Ejecutar(TOpcionUbicacion opcion, QWidget* padre = nullptr);

private:
    void Mover(QWidget* padre);
    void Crear(QWidget* padre);
    TFinUbicacion Utilizar(QWidget* padre);
    void Paso();
    TBasesDatos& bd_;
    TOperacionesDatos& op_;
    QString destino_;
};
