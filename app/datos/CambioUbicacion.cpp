/*
 * This file moves the user's database to another folder, creates a new one there, or switches to
 * one already there. Ejecutar rejects folders that overlap the current one, closes the data for
 * the length of the change and hands off to Mover, Crear or Utilizar. Before Mover copies
 * anything, it writes a move record in the user folder. TerminarTrasladoInterrumpido reads that
 * record at the next start and either completes the move or gives it up. Files are copied through
 * atomic saves that read each copy back against its source before it takes the target's place.
 */
#include "CambioUbicacion.h"

#include "CierreDatos.h"
#include "Constantes.h"
#include "CopiasSeguridad.h"
#include "UArranque.h"
#include "UBaseDatos.h"
#include "UPasswordUsuario.h"
#include "prompter.h"
#include "vdbmotor.h"
#include "vdrcarpetas.h"
#include "vdrini.h"
#include "vdrlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

const QString MsgNuevaBaseSeleccionada =
    QStringLiteral("La nueva base de datos está seleccionada.\r\nAhora Zentilo se cerrará, podrá "
                   "abrirlo posteriormente.");
const QString MsgNoSeMovioBaseDatos = QStringLiteral(
    "No se ha podido copiar la base de datos a la nueva ubicación.\r\nZentilo sigue utilizando "
    "la ubicación anterior.");
const QString MsgNoSeCreoBaseDatos = QStringLiteral(
    "No se ha podido crear la base de datos en la nueva ubicación.\r\nZentilo sigue utilizando "
    "la ubicación anterior.");

// The Ajenas case shares the Contiene wording; Ejecutar only shows this message for the other
// three relations.
QString MsgUbicacionNoValida(TRelacionRutas relacion) {
    QString motivo;
    switch (relacion) {
    case TRelacionRutas::Misma:
        motivo =
            QStringLiteral("La ubicación indicada es la ubicación actual de la base de datos.");
        break;
    case TRelacionRutas::Dentro:
        motivo = QStringLiteral(
            "La nueva ubicación no puede estar dentro de la ubicación actual de la base de datos.");
        break;
    case TRelacionRutas::Contiene:
    case TRelacionRutas::Ajenas:
        motivo = QStringLiteral(
            "La nueva ubicación no puede contener la ubicación actual de la base de datos.");
        break;
    }
    return motivo + QStringLiteral("\r\nNo se ha modificado nada.");
}

QString MsgBackupsNoMovidos(const QStringList& ficheros, const QString& carpeta) {
    return QStringLiteral("La base de datos se ha trasladado, pero estas copias de seguridad "
                          "siguen en la ubicación anterior:\r\n\n   ") +
           carpeta + QStringLiteral("\r\n\n") + ficheros.join(QStringLiteral("\r\n"));
}

QString MsgTrasladoCompletado(const QString& destino) {
    return QStringLiteral("El traslado de la base de datos a la nueva ubicación se interrumpió y "
                          "se ha completado ahora:\r\n\n   ") +
           destino;
}

QString MsgTrasladoNoHecho(const QString& origen, const QString& destino) {
    return QStringLiteral("El traslado de la base de datos a la nueva ubicación:\r\n\n   ") +
           destino +
           QStringLiteral("\r\n\nse interrumpió antes de copiarla. Zentilo sigue utilizando la "
                          "ubicación anterior:\r\n\n   ") +
           origen +
           QStringLiteral("\r\n\nPuede volver a trasladarla desde el panel Base de Datos.");
}

// The record lives in the user folder, apart from both data folders it names.
QString FicheroTraslado() {
    return DirUsuario + QStringLiteral("Traslado.ini");
}

namespace {

bool TieneBaseDatos(const QString& carpeta) {
    return QFile::exists(carpeta + FicheroBDUS);
}

void GrabarAhora() {
    Guardado(QStringLiteral("Escribiendo Configuración"), [] { GrabarConfiguracion(); });
}

const QString SeccionTraslado = QStringLiteral("Traslado");
const QString ContextoTraslado = QStringLiteral("Moviendo la base de datos.");

// Written before a move touches any file: a run killed meanwhile is finished at the next start.
bool AnotarTraslado(const QString& origen, const QString& destino) {
    // The record is built in memory and saved atomically as CRLF lines. A false return makes Mover
    // give up before it copies anything.
    TvdrIniFile ini;
    ini.WriteString(SeccionTraslado, QStringLiteral("Origen"), origen);
    ini.WriteString(SeccionTraslado, QStringLiteral("Destino"), destino);
    QStringList lineas;
    ini.GetStrings(lineas);
    QString error;
    if (!CrearCarpetaPrivada(DirUsuario) ||
        !GuardarFicheroAtomico(FicheroTraslado(), UnirLineasCrLf(lineas), &error)) {
        Registrar(ContextoTraslado,
                  QStringLiteral("No se puede escribir %1. %2").arg(FicheroTraslado(), error));
        return false;
    }
    return true;
}

// The backup archives of the old folder go into the new one, each on its own (copied whole
// before the old one goes); those that stay behind are returned.
QStringList MoverBackups(const QString& anterior, const QString& nueva) {
    const QString origen = anterior + QStringLiteral("Backups/");
    const QString destino = nueva + QStringLiteral("Backups/");
    QStringList fallidos;
    // Two names of one folder: the archives are already where they belong.
    if (RelacionRutas(origen, destino) != TRelacionRutas::Ajenas)
        return fallidos;
    for (const QString& f : QDir(origen).entryList(QDir::Files, QDir::Name)) {
        if (f.size() <= 7)
            continue;
        // The old archive is removed only after its copy was verified, so a failed copy leaves it
        // in place and lists it as failed.
        if (CopiarSustituyendo(origen + f, destino + f))
            QFile::remove(origen + f);
        else
            fallidos << f;
    }
    if (!fallidos.isEmpty())
        Registrar(QStringLiteral("Moviendo las copias de seguridad."), fallidos.join(u' '));
    return fallidos;
}

// The new folder becomes the data folder, in the settings at once.
void PasarADatos(const QString& anterior, const QString& nueva) {
    DirDatos = nueva;
    DirBackups = DirDatos + QStringLiteral("Backups/");
    DirAnterior = DirDatos + QStringLiteral("Anterior/");
    // Backups made into the old folder's own Backups go on into the new one's.
    if (EsCarpetaBackupsDatos(ConfigUsuario.TXBackup.Directorio, anterior))
        ConfigUsuario.TXBackup.Directorio = nueva + QStringLiteral("Backups/");
    // The settings are saved at once. A run killed after this point finds DirDatos equal to the
    // target, and TerminarTrasladoInterrumpido treats the move as done.
    GrabarAhora();
}

// The old Data.db goes once the new folder holds the same file.
void BorrarDataDBAnterior(const QString& anterior, const QString& nueva) {
    const QString viejo = anterior + FicheroBDUS;
    if (!QFileInfo::exists(viejo))
        return;
    // The old file is kept unless the new folder holds an identical copy. Its annexes go only once
    // the file itself is gone.
    if (!MismoContenido(viejo, nueva + FicheroBDUS) || !QFile::remove(viejo)) {
        Registrar(ContextoTraslado, QStringLiteral("No se puede borrar ") + viejo);
        return;
    }
    TVDBDatabase::BorrarAnexos(viejo);
}

} // namespace

// This returns false when either file cannot be opened or their sizes differ. Otherwise it
// compares 1 MiB blocks. Two empty files skip the loop, find fb at its end and count as equal.
bool MismoContenido(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kBloque = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray ba = fa.read(kBloque);
        if (ba.isEmpty() || fb.read(kBloque) != ba)
            return false;
    }
    return fb.atEnd();
}

// Escribir streams the source in 1 MiB blocks and throws on a failed read or a short write.
// Comprobar reads the prepared file back and returns an empty string when it matches, or a message
// when it does not.
TFicheroNuevo CopiaVerificada(const QString& origen, const QString& destino,
                              bool permisosDelOrigen) {
    TFicheroNuevo n;
    n.Ruta = destino;
    n.Escribir = [origen](QIODevice& salida) {
        QFile f(origen);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("No se puede leer %1: %2")
                                         .arg(origen, f.errorString())
                                         .toStdString());
        while (!f.atEnd()) {
            const QByteArray b = f.read(1 << 20);
            if (b.isEmpty() || salida.write(b) != b.size())
                throw std::runtime_error(
                    QStringLiteral("No se puede copiar %1").arg(origen).toStdString());
        }
    };
    n.Comprobar = [origen, permisosDelOrigen](const QString& preparado) {
        if (!MismoContenido(origen, preparado))
            return QStringLiteral("La copia de %1 no coincide con el original.").arg(origen);
        // A program file keeps its execute bits; the user's data stays theirs alone (0600).
        if (permisosDelOrigen)
            QFile::setPermissions(preparado, QFile::permissions(origen));
        return QString();
    };
    return n;
}

bool CopiarSustituyendo(const QString& origen, const QString& destino) {
    // Copied onto itself, the "source" deleted afterwards would be the only copy.
    if (!QFileInfo(origen).isFile() || RelacionRutas(origen, destino) != TRelacionRutas::Ajenas)
        return false;
    return GuardarFicherosAtomicos({CopiaVerificada(origen, destino)});
}

bool AsentarDataDB(const QString& ruta) {
    // When there is no -wal file, nothing is pending, so the file is copied as it is.
    if (!QFile::exists(ruta + QStringLiteral("-wal")))
        return true;
    try {
        TVDBDatabase::Asentar(ruta, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma));
        return true;
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Copiando la base de datos."));
        return false;
    }
}

bool CopiarDataDB(const QString& origen, const QString& destino) {
    if (!AsentarDataDB(origen))
        return false;
    // The destination's annexes are cleared first, so none of them are left beside the new copy.
    TVDBDatabase::BorrarAnexos(destino);
    return CopiarSustituyendo(origen, destino);
}

TOpcionesUbicacion OpcionesUbicacion(const QString& dirDatos, const QString& destino) {
    TOpcionesUbicacion o;
    // Mover is offered when the current folder holds the database. Utilizar is offered when the
    // target holds any of the three data files.
    o.Mover = TieneBaseDatos(dirDatos);
    const QString t = DirToPath(destino);
    o.Utilizar = QFile::exists(t + FicheroBDUS) || QFile::exists(t + FicheroBUA) ||
                 QFile::exists(t + FicheroBUS);
    // The preselected choice is Utilizar when possible, else Mover. Crear is used when neither
    // applies, for example when both folders are empty.
    o.Marcada = o.Utilizar ? TOpcionUbicacion::Utilizar : TOpcionUbicacion::Mover;
    if (!o.Utilizar && !o.Mover)
        o.Marcada = TOpcionUbicacion::Crear;
    return o;
}

TCambioUbicacion::TCambioUbicacion(TBasesDatos& bd, TOperacionesDatos& op, const QString& destino)
    : bd_(bd), op_(op), destino_(DirToPath(destino)) {}

void TCambioUbicacion::Paso() {
    if (Avanzar)
        Avanzar();
}

TFinUbicacion TCambioUbicacion::Ejecutar(TOpcionUbicacion opcion, QWidget* padre) {
    const TRelacionRutas relacion = RelacionRutas(destino_, DirDatos);
    // A target that is the same folder, inside the current one or containing it is refused.
    // Nothing has been touched yet, and the result is Hecho.
    if (relacion != TRelacionRutas::Ajenas) {
        Registrar(QStringLiteral("Cambiando la ubicación de la base de datos."),
                  QStringLiteral("Ubicación rechazada: ") + destino_);
        Prompter().Avisar(MsgUbicacionNoValida(relacion), padre);
        return TFinUbicacion::Hecho;
    }
    CrearCarpetaPrivada(destino_);
    CrearCarpetaPrivada(destino_ + QStringLiteral("Backups"));
    CrearCarpetaPrivada(destino_ + QStringLiteral("Anterior"));
    // The data stays closed while cierre lives. The Terminar path skips reopening because the
    // program then closes.
    TCierreDatos cierre(op_);
    switch (opcion) {
    case TOpcionUbicacion::Mover:
        Mover(padre);
        break;
    case TOpcionUbicacion::Crear:
        Crear(padre);
        break;
    case TOpcionUbicacion::Utilizar:
        if (Utilizar(padre) == TFinUbicacion::Terminar) {
            cierre.SinReabrir();
            return TFinUbicacion::Terminar;
        }
        break;
    }
    // The derived folders follow whatever DirDatos the chosen branch left, the new folder or the
    // restored old one.
    DirBackups = DirDatos + QStringLiteral("Backups/");
    DirAnterior = DirDatos + QStringLiteral("Anterior/");
    cierre.Reabrir();
    Paso();
    return TFinUbicacion::Hecho;
}

void TCambioUbicacion::Mover(QWidget* padre) {
    const QString anterior = DirDatos;
    Paso();
    // The new folder takes the database whole before it becomes the data folder.
    if (!AnotarTraslado(anterior, destino_) ||
        !CopiarDataDB(anterior + FicheroBDUS, destino_ + FicheroBDUS)) {
        QFile::remove(FicheroTraslado());
        Registrar(ContextoTraslado, QStringLiteral("No se puede copiar a ") + destino_);
        Prompter().Avisar(MsgNoSeMovioBaseDatos, padre);
        return;
    }
    Paso();
    PasarADatos(anterior, destino_);
    Paso();
    BorrarDataDBAnterior(anterior, destino_);
    Paso();
    const QStringList fallidos = MoverBackups(anterior, destino_);
    // The record goes only after the archives are moved, so a run killed earlier is completed at
    // the next start.
    QFile::remove(FicheroTraslado());
    Paso();
    if (!fallidos.isEmpty())
        Prompter().Avisar(MsgBackupsNoMovidos(fallidos, anterior + QStringLiteral("Backups/")),
                          padre);
}

// This runs when a move record exists. A record with an empty path, or with paths that overlap, is
// discarded. Half-written atomic files in both folders are then recovered and logged. The move
// counts as done if the settings already name the target, or if they name the source and the
// target holds an equal copy, in which case the switch happens here. Otherwise the record is
// dropped and the user is told that the old folder is still in use.
void TerminarTrasladoInterrumpido() {
    const QString registro = FicheroTraslado();
    if (!QFileInfo::exists(registro))
        return;
    TvdrIniFile ini(registro);
    const QString origen = DirToPath(ini.ReadString(SeccionTraslado, QStringLiteral("Origen"), {}));
    const QString destino =
        DirToPath(ini.ReadString(SeccionTraslado, QStringLiteral("Destino"), {}));
    if (origen.isEmpty() || destino.isEmpty() ||
        RelacionRutas(origen, destino) != TRelacionRutas::Ajenas) {
        QFile::remove(registro);
        return;
    }
    // The halves the killed run was writing, in both folders: the target may be a removable
    // drive the user takes away.
    for (const QString& carpeta : {destino, destino + QStringLiteral("Backups/"), origen,
                                   origen + QStringLiteral("Backups/")})
        for (const QString& linea : RecuperarFicherosAtomicos(carpeta))
            Registrar(ContextoTraslado, linea);
    // The settings already naming the target means PasarADatos had finished saving them.
    bool trasladada = RelacionRutas(DirDatos, destino) == TRelacionRutas::Misma;
    // Killed once the copy was whole (it is put in place only after it was read back equal),
    // before the settings named the new folder: the move goes on from there.
    if (!trasladada && RelacionRutas(DirDatos, origen) == TRelacionRutas::Misma &&
        QFileInfo(destino + FicheroBDUS).isFile() &&
        MismoContenido(origen + FicheroBDUS, destino + FicheroBDUS)) {
        PasarADatos(origen, destino);
        trasladada = true;
    }
    if (!trasladada) {
        QFile::remove(registro);
        Registrar(ContextoTraslado, QStringLiteral("Traslado interrumpido a ") + destino);
        Prompter().Avisar(MsgTrasladoNoHecho(origen, destino));
        return;
    }
    // These are the same last steps as Mover, repeated when the run that started the move was
    // killed before they finished.
    BorrarDataDBAnterior(origen, destino);
    const QStringList fallidos = MoverBackups(origen, destino);
    QFile::remove(registro);
    if (fallidos.isEmpty())
        Prompter().Informar(MsgTrasladoCompletado(destino));
    else
        Prompter().Avisar(MsgTrasladoCompletado(destino) + QStringLiteral("\r\n\n") +
                          MsgBackupsNoMovidos(fallidos, origen + QStringLiteral("Backups/")));
}

// Crear carries the PrimeraVez value of the current database into the new one. The value stays
// true unless the read sets it.
void TCambioUbicacion::Crear(QWidget* padre) {
    const QString anterior = DirDatos;
    bool primeraVez = true;
    Guardado(QStringLiteral("Leyendo el usuario de la base de datos."), [&] {
        bd_.AbrirBDUS();
        primeraVez = bd_.BDUS.ValorSQL(QStringLiteral("SELECT PrimeraVez FROM Usuario")).toBool();
    });
    bd_.CerrarBDUS();
    Paso();
    // DirDatos is switched before CrearBaseDatos runs and restored if it fails. Any database left
    // in the target, with its annexes, is removed first so that a fresh one is built.
    DirDatos = destino_;
    QFile::remove(destino_ + FicheroBDUS);
    TVDBDatabase::BorrarAnexos(destino_ + FicheroBDUS);
    if (!bd_.CrearBaseDatos()) {
        // The settings keep naming the old folder, which still holds its database.
        DirDatos = anterior;
        Prompter().Avisar(MsgNoSeCreoBaseDatos, padre);
        return;
    }
    Paso();
    // The settings are saved only after the new database exists.
    GrabarAhora();
    Guardado(QStringLiteral("Escribiendo el usuario de la base de datos."), [&] {
        bd_.AbrirBDUS();
        bd_.BDUS.ExecSQL(QStringLiteral("UPDATE Usuario SET PrimeraVez = ?"), {primeraVez});
    });
    bd_.CerrarBDUS();
    Paso();
}

// Utilizar switches DirDatos to the target. If the target has no current database, or holds older
// data, the settings are saved and Terminar is returned so the program closes. A current database
// must pass the password check. A refusal, a cancel or an exception while opening restores the old
// folder and shows a warning.
TFinUbicacion TCambioUbicacion::Utilizar(QWidget* padre) {
    const QString anterior = DirDatos;
    DirDatos = destino_;
    if (!TieneBaseDatos(destino_)) {
        // Only an older version's files: the next start converts them.
        GrabarAhora();
        Prompter().Informar(MsgNuevaBaseSeleccionada, padre);
        return TFinUbicacion::Terminar;
    }
    // Older data is left exactly as it is (opening would complete its tables): the next start
    // converts it and asks for its password.
    const TDatosExistentes datos = ExaminarDatos(destino_, DirPrograma);
    if (datos.Estado == TEstadoDatos::Anterior) {
        GrabarAhora();
        Prompter().Informar(MsgBaseDatosAnterior, padre);
        return TFinUbicacion::Terminar;
    }
    // The result starts as Cancelado, so any state other than Actual, or an exception, counts as a
    // failed check.
    TPasswordUsuario r = TPasswordUsuario::Cancelado;
    if (datos.Estado == TEstadoDatos::Actual) {
        try {
            bd_.AbrirBDUS();
            r = PedirPasswordUsuario(bd_, QStringLiteral("Password"), {}, padre);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo la base de datos de la nueva ubicación."));
        }
    }
    // The database is closed on every path, including after an exception.
    bd_.CerrarBDUS();
    if (r != TPasswordUsuario::Satisfecho) {
        DirDatos = anterior;
        Prompter().Avisar(MsgErrorPassword, padre);
        return TFinUbicacion::Hecho;
    }
    GrabarAhora();
    return TFinUbicacion::Hecho;
}
