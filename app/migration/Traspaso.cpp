/*
 * Upgrades an older release's data folder through numbered steps that end by stamping version 21.
 * Ejecutar first checks that the needed legacy files are there and read whole, and uses the
 * markers to find where a cut run stopped. It then saves a safety copy under Anterior/<release>
 * and calls EjecutarPaso for each step in turn. Steps up to 16 work in one transaction on the
 * working copies of BUS.MDB (and of BUA.DB from step 12) and commit a marker table; step 17 builds
 * Data.db under another name and renames it; later steps run one transaction on Data.db and stamp
 * its Version table. Progress and crash points leave through Repintar, Pausa and AlPunto, and a
 * failure is kept in Fallo for MsgTraspasoFallido.
 */
#include "Traspaso.h"

#include "AlmacenContras.h"
#include "Constantes.h"
#include "CopiaDataDB.h"
#include "PasosBUA.h"
#include "PasosDataDB.h"
#include "PasosLegado.h"
#include "UBaseDatos.h"
#include "vdrfichero.h"
#include "vdrlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <fcntl.h>
#include <numeric>
#include <stdexcept>
#include <unistd.h>

namespace {

// The last version the chain brings the data to.
constexpr int kUltimoPaso = 20;

// Removes the folder and its subfolders when they hold no file.
void BorrarCarpetasVacias(const QString& carpeta) {
    const QDir d(carpeta);
    // Subfolders go first, so a parent emptied by their removal can go too; rmdir removes only an
    // empty folder, so a folder that still holds a file stays, and so do its parents. Hidden
    // subfolders are included so they do not keep a parent alive unseen.
    for (const QString& s : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        BorrarCarpetasVacias(d.filePath(s));
    QDir().rmdir(carpeta);
}

// A copy that never leaves half a file: the target is written whole under another name and
// renamed. Like the original's copy, it fails when the target exists.
void CopiarSiFalta(const QString& origen, const QString& destino) {
    if (QFileInfo::exists(destino))
        throw std::runtime_error("Ya existe " + destino.toStdString());
    QFile f(origen);
    // The whole source is read into memory and handed over in one piece; a source that cannot be
    // opened throws, just as an existing target does.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("No se puede leer " + origen.toStdString());
    QString error;
    if (!GuardarFicheroAtomico(destino, f.readAll(), &error))
        throw std::runtime_error(error.toStdString());
}

// The safety copy's day-note folder while it is filled: it takes the name "Notas" only once
// every note in it is on the disk.
const QString kNotasEnCurso = QStringLiteral("Notas.copiando");

// syncfs puts everything written on the folder's file system on the disk in one call, where a
// sync per file costs a disk flush each; fsync of the folder itself keeps a rename done in it.
bool Sincronizar(const QString& carpeta, bool todoElSistema) {
    const int fd =
        ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened counts as not synced; callers decide whether that matters.
    if (fd < 0)
        return false;
    const bool hecho = (todoElSistema ? ::syncfs(fd) : ::fsync(fd)) == 0;
    ::close(fd);
    return hecho;
}

// A file written with no sync of its own (0600); a failed write leaves no file.
bool CopiarSinSincronizar(const QString& origen, const QString& destino) {
    QFile de(origen), a(destino);
    // NewOnly makes the open fail when the target already exists, so an existing note is never
    // overwritten, and the early return then leaves that file untouched.
    if (!de.open(QIODevice::ReadOnly) ||
        !a.open(QIODevice::WriteOnly | QIODevice::NewOnly, PermisosPrivados))
        return false;
    const QByteArray datos = de.readAll();
    // flush only hands Qt's buffer to the system; putting the data on the disk is left to one
    // Sincronizar call over the whole folder.
    if (a.write(datos) == datos.size() && a.flush())
        return true;
    // Only a target that this call created and could not fill is removed here.
    a.remove();
    return false;
}

} // namespace

// A stop carries its own cause, and an engine error maps its result code; any other exception,
// such as a plain runtime_error, gives Ninguna and so does not stop the run by itself.
TCausaFallo CausaDelSistema(const std::exception& e) {
    if (const auto* d = dynamic_cast<const ETraspasoDetenido*>(&e))
        return d->Fallo.Causa;
    const auto* v = dynamic_cast<const EVDBError*>(&e);
    if (!v)
        return TCausaFallo::Ninguna;
    switch (v->Codigo) {
    case kVDBDiscoLleno:
        return TCausaFallo::DiscoLleno;
    // Read-only, refused and unopenable databases all end as SinPermiso, so the user is asked to
    // grant access rather than to check the disk.
    case kVDBSoloLectura:
    case kVDBSinPermiso:
    case kVDBNoSeAbre:
        return TCausaFallo::SinPermiso;
    case kVDBErrorDisco:
        return TCausaFallo::ErrorDisco;
    default:
        return TCausaFallo::Ninguna;
    }
}

// what() returns Detalle, so a log that only prints what() still shows the reason.
ETraspasoDetenido::ETraspasoDetenido(TFalloTraspaso fallo)
    : std::runtime_error(fallo.Detalle.toStdString()), Fallo(std::move(fallo)) {}

// A run stops both on an explicit stop and on any engine error that carries a system cause (full
// disk, refused access, disk error).
bool DetieneTraspaso(const std::exception& e) {
    return dynamic_cast<const ETraspasoDetenido*>(&e) != nullptr ||
           CausaDelSistema(e) != TCausaFallo::Ninguna;
}

QString ReleaseDeVersion(int version) {
    static const char* const kReleases[] = {
        "5.2.0.707",  "5.2.1.729",  "5.3.0.752",  "6.0.0.934",  "6.3.0.1246", "6.4.0.1452",
        "6.4.1.1465", "6.4.2.1496", "6.5.0.1598", "6.5.3.1742", "6.6.0.1871", "7.0.0.2482",
        "7.0.1.2503", "7.0.4.2587", "7.1.0.2609", "7.2.0.2841", "7.3.0.3056", "7.3.2.3151"};
    // The table's 18 entries cover versions 3 to 20 in order: version 3 reads entry 0, and version
    // 20 reads entry 17.
    if (version < 3 || version > kUltimoPaso)
        return QString();
    return QString::fromLatin1(kReleases[version - 3]);
}

// Versions 3 to 5 all start at step 4, version 8 starts at step 7, and every other known version
// starts at its own number (9 starts at 9). Anything outside 3 to 20 gives 0, which Ejecutar
// treats as an unknown version.
int PrimerPaso(int version) {
    if (version < 3 || version > kUltimoPaso)
        return 0;
    if (version <= 5)
        return 4;
    if (version == 8)
        return 7;
    return version;
}

int InicioBarra(int paso) {
    // Sums the entries before paso - 3; for example, paso 4 gives entry 0 = 4, and paso 5 gives 4
    // + 14 = 18. paso must lie between 3 and 21 so the end iterator stays inside the array.
    return std::accumulate(MensajesPorPaso.begin(), MensajesPorPaso.begin() + (paso - 3), 0);
}

int MaximoBarra() {
    // The sum of all 18 entries, which comes to 124.
    return std::accumulate(MensajesPorPaso.begin(), MensajesPorPaso.end(), 0);
}

QString MsgTraspasoFallido(const TFalloTraspaso& fallo, const QString& ficheroLog,
                           const QString& apartado) {
    // Exactly one explanation is chosen, checked in order: a missing file, then a damaged file,
    // then an unknown version, then the system cause.
    QString r;
    if (fallo.Falta) {
        r = QStringLiteral("No se pueden convertir los datos de la versión anterior: falta el "
                           "fichero \"%1\" en la carpeta de datos. Vuelva a ponerlo en ella y "
                           "abra Zentilo de nuevo. No se ha modificado ningún fichero.")
                .arg(fallo.Fichero);
    } else if (fallo.Danado) {
        r = QStringLiteral("No se pueden convertir los datos de la versión anterior: el fichero "
                           "\"%1\" está dañado")
                .arg(fallo.Fichero);
        r += fallo.Detalle.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + fallo.Detalle;
        r += QStringLiteral(" Los ficheros originales no se han modificado, pero volver a "
                            "intentarlo no cambiará el resultado.");
    } else if (fallo.VersionDesconocida) {
        r = QStringLiteral("No se reconoce la versión de los datos anteriores (%1). No se ha "
                           "modificado ningún fichero.")
                .arg(fallo.Detalle);
    } else {
        r = QStringLiteral("No se ha podido terminar la conversión de los datos de la versión "
                           "anterior");
        // A Fichero that holds a '/' is a full path, so the refusal was on reading that file; a
        // bare name means the data folder could not be written.
        const bool ruta = fallo.Fichero.contains(QLatin1Char('/'));
        switch (fallo.Causa) {
        case TCausaFallo::DiscoLleno:
            r += QStringLiteral(": el disco de la carpeta de datos está lleno. Libere espacio en "
                                "ese disco y vuelva a abrir Zentilo.");
            break;
        case TCausaFallo::SinPermiso:
            r += ruta ? QStringLiteral(": no tiene permiso para leer el fichero \"%1\". Dele "
                                       "permiso de lectura y vuelva a abrir Zentilo.")
                            .arg(QDir::toNativeSeparators(fallo.Fichero))
                      : QStringLiteral(": no tiene permiso para escribir en la carpeta de datos. "
                                       "Dele permiso de escritura y vuelva a abrir Zentilo.");
            break;
        case TCausaFallo::ErrorDisco:
            r += QStringLiteral(": el disco de la carpeta de datos no se puede leer o escribir. "
                                "Compruebe el disco y vuelva a abrir Zentilo.");
            break;
        case TCausaFallo::Ninguna:
            if (!fallo.Fichero.isEmpty())
                r += fallo.Tabla.isEmpty() ? QStringLiteral(" (fichero \"%1\")").arg(fallo.Fichero)
                                           : QStringLiteral(" (fichero \"%1\", tabla %2)")
                                                 .arg(fallo.Fichero, fallo.Tabla);
            // Detalle is added only when a table is known; otherwise the sentence simply ends with
            // a period.
            r += fallo.Tabla.isEmpty() || fallo.Detalle.isEmpty()
                     ? QStringLiteral(".")
                     : QStringLiteral(": ") + fallo.Detalle;
            break;
        }
        r += QStringLiteral(" Los ficheros originales no se han modificado; la próxima vez la "
                            "conversión seguirá donde se ha detenido.");
    }
    // Every kind of failure ends with the same way out and the path of the log.
    return r +
           QStringLiteral("\r\n\nPuede restaurar una copia de seguridad, o empezar con una "
                          "base de datos vacía: los ficheros antiguos se guardarán aparte, en:"
                          "\r\n\n   ") +
           apartado +
           QStringLiteral("\r\n\nEncontrará el detalle en el registro de errores:\r\n\n   ") +
           ficheroLog;
}

namespace {

// The working-copy names of the two legacy files, as the stores make them.
QStringList CopiasDeTrabajo(const QString& carpeta) {
    QStringList r;
    // For each legacy file this gives its working copy (found by a case-insensitive name lookup)
    // and the ".importando" name beside it, which makes four paths per folder.
    for (const QString& f : {QStringLiteral("BUS.MDB"), QStringLiteral("BUA.DB")}) {
        const QString copia = RutaCopiaTrabajo(BuscarSinCaso(carpeta, f));
        r << copia << copia + QStringLiteral(".importando");
    }
    return r;
}

} // namespace

void BorrarRestosTraspaso(const QString& dirDatos) {
    const QDir datos(dirDatos);
    // Safety copies in each subfolder of Anterior also carry working copies, because
    // CopiarDatosAnteriores copies them there, so those subfolders are cleaned as well.
    QStringList carpetas{datos.absolutePath()};
    const QDir anterior(BuscarSinCaso(dirDatos, QStringLiteral("Anterior")));
    for (const QString& s : anterior.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        carpetas << anterior.filePath(s);
    for (const QString& c : carpetas) {
        for (const QString& f : CopiasDeTrabajo(c))
            QFile::remove(f);
        // A notes copy that never got its final name is dropped, together with its contents.
        QDir(c + QLatin1Char('/') + kNotasEnCurso).removeRecursively();
    }
    // The Data.db being built is removed along with its journal, so a later copy never opens a
    // stale journal.
    const QString enCurso = datos.filePath(TTraspaso::FicheroDataDBEnCurso());
    QFile::remove(enCurso);
    QFile::remove(enCurso + QStringLiteral("-journal"));
    BorrarRestosImportacionContras(datos.absolutePath());
}

TTraspaso::TTraspaso(QString dirDatos, QString dirPrograma, QByteArray clave)
    : dirDatos_(std::move(dirDatos)), dirPrograma_(std::move(dirPrograma)),
      clave_(std::move(clave)) {
    // A trailing slash is added because paths are built by plain concatenation (dirDatos_ +
    // FicheroBDUS); an empty folder name stays empty.
    if (!dirDatos_.isEmpty() && !dirDatos_.endsWith(QLatin1Char('/')))
        dirDatos_ += QLatin1Char('/');
    if (!dirPrograma_.isEmpty() && !dirPrograma_.endsWith(QLatin1Char('/')))
        dirPrograma_ += QLatin1Char('/');
    // The default pause blocks the calling thread; a zero or negative time returns at once, and
    // tests replace the whole function.
    Pausa = [](int ms) {
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    };
}

TTraspaso::~TTraspaso() = default;

// Each message moves the overall bar by one unit, up to BarraMaximo, and fills the step gauge. The
// four opening messages in Ejecutar thus take Barra from 0 to 4, which matches entry 0 of
// MensajesPorPaso.
void TTraspaso::MostrarOperacion(const QString& texto) {
    Progreso.Operacion = texto;
    Mensajes << texto;
    if (LogErrores)
        LogErrores->X(texto);
    Progreso.Paso = Progreso.PasoMaximo;
    Progreso.Barra = std::min(Progreso.Barra + 1, Progreso.BarraMaximo);
    if (Repintar)
        Repintar();
    if (Pausa)
        Pausa(250);
}

void TTraspaso::FijarPasoMaximo(int maximo) {
    // The maximum is at least 1, so an empty notes folder still gives a valid gauge; the step
    // count starts again at 0.
    Progreso.PasoMaximo = std::max(1, maximo);
    Progreso.Paso = 0;
    if (Repintar)
        Repintar();
}

void TTraspaso::AvanzarPaso() {
    // Extra calls keep the gauge at its maximum.
    Progreso.Paso = std::min(Progreso.Paso + 1, Progreso.PasoMaximo);
    if (Repintar)
        Repintar();
}

TBUS& TTraspaso::BUS() {
    // The store exists only between AbrirLegados and CerrarTodo within one step; outside that
    // window any step code that calls this throws.
    if (!bus_)
        throw EJetError(QStringLiteral("BUS.MDB no está abierta."));
    return *bus_;
}

TBUA& TTraspaso::BUA() {
    if (!bua_)
        throw EJetError(QStringLiteral("BUA.DB no está abierta."));
    return *bua_;
}

TVDBDatabase& TTraspaso::BDUS() {
    // Set by EjecutarCopia (the file being built) and by EjecutarPasoDataDB, and cleared by
    // CerrarTodo.
    if (!bdus_)
        throw EJetError(QStringLiteral("Data.db no está abierta."));
    return *bdus_;
}

bool TTraspaso::Cambio(const QString& contexto, const std::function<void()>& cambio) {
    bool hecho = true;
    const QList<TVDBDatabase*> bds = Abiertas();
    // A change needs an open transaction to undo into; called outside a step, this throws instead
    // of writing without any protection.
    if (bds.isEmpty())
        throw EJetError(QStringLiteral("No hay ninguna base de datos abierta."));
    for (TVDBDatabase* bd : bds)
        bd->ExecSQL(QStringLiteral("SAVEPOINT cambio_traspaso"));
    try {
        cambio();
        for (TVDBDatabase* bd : bds)
            bd->ExecSQL(QStringLiteral("RELEASE cambio_traspaso"));
    } catch (const std::exception& e) {
        for (TVDBDatabase* bd : bds) {
            // ROLLBACK TO undoes only this change's writes, and RELEASE then drops the savepoint,
            // leaving the step's outer transaction open with the earlier changes still in it.
            bd->ExecSQL(QStringLiteral("ROLLBACK TO cambio_traspaso"));
            bd->ExecSQL(QStringLiteral("RELEASE cambio_traspaso"));
            // A DROP statement makes the engine read the table layouts again after the rollback.
            bd->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS cambio_traspaso_deshecho"));
        }
        if (!contexto.isEmpty())
            Registrar(e, contexto);
        // The step goes on past a change that failed, never past lost data or a full disk.
        if (DetieneTraspaso(e))
            throw;
        hecho = false;
    }
    // The point is reported after a failed change that was handled as well as after one that went
    // through. For example, the third change of step 14 reports "cambio:14:3", because
    // EjecutarPaso resets the count for each step.
    Punto(QStringLiteral("cambio:%1:%2").arg(pasoActual_).arg(++cambios_));
    return hecho;
}

void TTraspaso::Punto(const QString& punto) {
    if (AlPunto)
        AlPunto(punto);
}

int TTraspaso::VersionDataDB() {
    // Data.db is opened locally, so it is closed when this scope ends; any failure is logged and
    // counts as 0, the same as no Data.db at all.
    if (!QFileInfo::exists(dirDatos_ + FicheroBDUS))
        return 0;
    try {
        TVDBDatabase bd;
        bd.Directorio = dirDatos_;
        bd.NombreBD = FicheroBDUS;
        bd.Clave = clave_;
        bd.Open();
        return bd.ValorSQL(QStringLiteral("SELECT Version FROM Version")).toInt();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo Data.db."));
        return 0;
    }
}

namespace {

int MarcaDe(TAlmacenLegado& almacen) {
    // Returns 0 when there is no working copy or no marker table; otherwise it returns the highest
    // Version in the table, which PonerMarca keeps to a single row.
    if (!QFileInfo::exists(almacen.RutaCopia()))
        return 0;
    almacen.AbrirBaseDatos();
    if (almacen.BD()
            .ValorSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                      {QString::fromLatin1(TablaMarcaTraspaso)})
            .toInt() == 0)
        return 0;
    return almacen.BD()
        .ValorSQL(QStringLiteral("SELECT MAX(Version) FROM %1")
                      .arg(QString::fromLatin1(TablaMarcaTraspaso)))
        .toInt();
}

} // namespace

int TTraspaso::LeerMarca(const QString& dirDatos, const QByteArray& clave) {
    try {
        TBUS bus(dirDatos, clave);
        int marca = MarcaDe(bus);
        // A marker above 12 means a step from 12 on committed BUS.MDB. If BUA.DB is behind, its
        // marker wins, but never below 12. For example, BUS 15 with BUA 14 gives 14, and BUS 13
        // with no BUA copy (0) gives 12.
        if (marca > 12) {
            // BUA.DB commits after BUS.MDB: its marker tells whether the step is whole.
            TBUA bua(dirDatos, clave);
            const int marcaBUA = MarcaDe(bua);
            if (marcaBUA < marca)
                marca = std::max(marcaBUA, 12);
        }
        return marca;
    } catch (const std::exception& e) {
        // An unreadable marker counts as none, so the run starts from the stored version.
        Registrar(e, QStringLiteral("Leyendo el punto de la conversión de datos."));
        return 0;
    }
}

void TTraspaso::CopiarDatosAnteriores(int version) {
    // Empty when the version is not in the release table; no safety copy is then made.
    if (VersionAnterior.isEmpty())
        return;
    const QString anterior = dirDatos_ + QStringLiteral("Anterior");
    const QString s = anterior + QLatin1Char('/') + VersionAnterior + QLatin1Char('/');
    CrearCarpetaPrivada(anterior);
    CrearCarpetaPrivada(s);
    QStringList ficheros;
    // Notes are copied only for data from before step 13, which is the step that imports them.
    const bool notas = version <= 13;
    // Which files make up the data depends on the version: version 4 copies BUS.MDB and BCF.510,
    // version 15 copies BUS.MDB and BUA.DB, and version 19 copies only Data.db.
    if (version <= 17)
        ficheros << QStringLiteral("BUS.MDB");
    if (version <= 4)
        ficheros << QStringLiteral("BCF.510");
    if (version >= 13 && version <= 17)
        ficheros << QStringLiteral("BUA.DB");
    if (version >= 18)
        ficheros << FicheroBDUS;
    for (const QString& nombre : ficheros) {
        const QString origen = BuscarSinCaso(dirDatos_, nombre);
        // The working copy holds the data as the steps already done left it.
        for (const auto& [de, a] :
             {std::pair{origen, s + nombre},
              std::pair{RutaCopiaTrabajo(origen), RutaCopiaTrabajo(s + nombre)}}) {
            try {
                CopiarSiFalta(de, a);
            } catch (const std::exception&) {
                // A missing source or a copy already made is no fault.
            }
        }
    }
    if (!notas)
        return;
    const QDir carpetaNotas(BuscarSinCaso(dirDatos_, QStringLiteral("Notas")));
    const QString hecha = s + QStringLiteral("Notas"), enCurso = s + kNotasEnCurso;
    // What a cut run left there may not be on the disk: it is written again.
    QDir(enCurso).removeRecursively();
    // When the folder cannot be made, the notes are left without a safety copy and the run goes
    // on.
    if (!CrearCarpetaPrivada(enCurso))
        return;
    // The names are sorted, so the copy order, and therefore the "notas:<n>" points, is the same
    // on every run.
    const QStringList nombres = carpetaNotas.entryList(QDir::Files, QDir::Name);
    // Years of day notes take a while: the step gauge shows the copy going on.
    FijarPasoMaximo(static_cast<int>(nombres.size()));
    int copiadas = 0;
    for (const QString& n : nombres) {
        AvanzarPaso();
        // A note already in a copy put in place stays as it is.
        if (n.contains(QLatin1Char('.')) || QFileInfo::exists(hecha + QLatin1Char('/') + n))
            continue;
        if (CopiarSinSincronizar(carpetaNotas.filePath(n), enCurso + QLatin1Char('/') + n))
            Punto(QStringLiteral("notas:%1").arg(++copiadas));
    }
    // One sync for every note, then the folder takes its place.
    if (copiadas > 0 && !Sincronizar(enCurso, true)) {
        QDir(enCurso).removeRecursively();
        return;
    }
    if (!QFileInfo::exists(hecha)) {
        // On the first complete copy, the whole folder takes the final name in a single rename.
        QDir().rename(enCurso, hecha);
    } else {
        // A folder from an earlier run is already in place, so only the notes it lacks are moved
        // in; the sync of its directory keeps those renames.
        for (const QString& n : QDir(enCurso).entryList(QDir::Files))
            QFile::rename(enCurso + QLatin1Char('/') + n, hecha + QLatin1Char('/') + n);
        Sincronizar(hecha, false);
        QDir(enCurso).removeRecursively();
    }
    // Syncing the parent keeps the rename of the notes folder itself.
    Sincronizar(s, false);
}

void TTraspaso::AnotarFallo(const std::exception& e, const QString& fichero) {
    // A damaged file records its file, table and detail with Danado set; a stop keeps its own
    // record; any other failure takes the given name, what() and the system cause.
    if (const auto* d = dynamic_cast<const EJetDanado*>(&e)) {
        Fallo = {d->Fichero, d->Tabla, d->Detalle, true, false};
        return;
    }
    if (const auto* d = dynamic_cast<const ETraspasoDetenido*>(&e)) {
        Fallo = d->Fallo;
        return;
    }
    Fallo = {fichero, QString(), QString::fromUtf8(e.what()), false,
             false,   false,     CausaDelSistema(e)};
}

bool TTraspaso::ComprobarLegados(QStringList& nuevas) {
    TBUS bus(dirDatos_, clave_);
    TBUA bua(dirDatos_, clave_);
    for (TAlmacenLegado* a :
         {static_cast<TAlmacenLegado*>(&bus), static_cast<TAlmacenLegado*>(&bua)}) {
        // A file that already has a working copy, or that is absent, is skipped; the step code
        // creates an absent store later.
        if (QFileInfo::exists(a->RutaCopia()) || !QFileInfo::exists(a->RutaJet()))
            continue;
        const QString nombre = QFileInfo(a->RutaJet()).fileName();
        try {
            a->AbrirBaseDatos();
            a->CerrarBaseDatos();
            // Opening the store is what reads the file whole and makes its working copy, which is
            // why the copy is recorded here as one this call made.
            nuevas << a->RutaCopia();
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo %1 en la conversión de datos.").arg(nombre));
            AnotarFallo(e, nombre);
            // The copies made on earlier passes of this loop go too, so a damaged second file
            // leaves the folder as it was before the call.
            for (const QString& n : nuevas)
                QFile::remove(n);
            nuevas.clear();
            return false;
        }
    }
    return true;
}

void TTraspaso::BorrarCopiasTrabajo() {
    BorrarRestosTraspaso(dirDatos_);
}

void TTraspaso::DescartarCopiasAjenas() {
    TBUS bus(dirDatos_, clave_);
    TBUA bua(dirDatos_, clave_);
    QStringList ajenas;
    for (TAlmacenLegado* a :
         {static_cast<TAlmacenLegado*>(&bus), static_cast<TAlmacenLegado*>(&bua)})
        if (QFileInfo::exists(a->RutaCopia()) && !a->CopiaVigente())
            ajenas << QFileInfo(a->RutaJet()).fileName();
    if (ajenas.isEmpty())
        return;
    // One file replaced makes the other's copy, with the steps done on it, of no use either.
    Registrar(QStringLiteral("Convirtiendo datos de versiones anteriores."),
              QStringLiteral("La copia de trabajo de %1 no es del fichero actual: la conversión "
                             "empieza de nuevo.")
                  .arg(ajenas.join(QStringLiteral(", "))));
    for (TAlmacenLegado* a :
         {static_cast<TAlmacenLegado*>(&bus), static_cast<TAlmacenLegado*>(&bua)}) {
        QFile::remove(a->RutaCopia());
        QFile::remove(a->RutaCopia() + QStringLiteral(".importando"));
    }
    // The Data.db being built came from those copies, so it is dropped with them.
    QFile::remove(dirDatos_ + FicheroDataDBEnCurso());
    QFile::remove(dirDatos_ + FicheroDataDBEnCurso() + QStringLiteral("-journal"));
}

QString TTraspaso::LegadoQueFalta(int version) const {
    QStringList necesarios;
    // Versions 3 to 17 need BUS.MDB, and 13 to 17 need BUA.DB as well; from 18 on, Data.db holds
    // the data and no legacy file is required.
    if (version >= 3 && version <= 17)
        necesarios << QStringLiteral("BUS.MDB");
    // Releases before version 13 had no BUA.DB: the upgrade makes one.
    if (version >= 13 && version <= 17)
        necesarios << QStringLiteral("BUA.DB");
    for (const QString& f : necesarios)
        if (!QFileInfo(BuscarSinCaso(dirDatos_, f)).isFile())
            return f;
    return QString();
}

bool TTraspaso::Ejecutar(const QString& versionDatosAnterior) {
    bool esNumero = false;
    int version = versionDatosAnterior.toInt(&esNumero);
    // Text that is not a number becomes version 0, which PrimerPaso treats as unknown.
    if (!esNumero)
        version = 0;
    // An empty store in place of a file the data needs would end as an upgrade of nothing.
    if (const QString falta = LegadoQueFalta(version); !falta.isEmpty()) {
        Registrar(QStringLiteral("Convirtiendo datos de versiones anteriores."),
                  QStringLiteral("Falta el fichero %1 de la versión %2 de los datos.")
                      .arg(falta)
                      .arg(version));
        Fallo = {falta, QString(), QString(), false, false, true};
        return false;
    }
    DescartarCopiasAjenas();
    int primero = PrimerPaso(version);
    // A run cut short resumes with the first step its marker has not seen committed.
    if (primero > 0 && version <= 17) {
        // Once the copy has made Data.db, its stored version is the marker. A Data.db stamped
        // lower was made before the copy (an older release's start-up stamps it with the
        // legacy version): the working copies tell how far the run got.
        int marca = VersionDataDB();
        // A Data.db stamped 18 or more is the marker; anything lower falls back to the markers of
        // the legacy copies.
        if (marca < 18)
            marca = LeerMarca(dirDatos_, clave_);
        // The marker only moves the start forward. For example, stored version 9 with marker 14
        // starts at step 14, while a marker equal to primero changes nothing.
        if (marca > primero && marca <= kUltimoPaso) {
            version = marca;
            primero = marca;
        }
    }
    versionInicial_ = version;
    // Taken from the version the run resumes at, so it also names the safety folder under
    // Anterior.
    VersionAnterior = ReleaseDeVersion(version);
    Progreso.BarraMaximo = MaximoBarra();
    Progreso.Barra = 0;

    // The folders this run made: a stopped run leaves none of them empty behind.
    QStringList carpetasNuevas;
    // On success, the bar is filled and the closing message shown. On failure, only the folders
    // this run made are removed, and only when they hold no file. In both cases the log's section
    // is closed and a new one opened, and errors from the log are ignored.
    auto terminar = [this, &carpetasNuevas](bool completo) {
        if (completo) {
            Progreso.Barra = Progreso.BarraMaximo;
            MostrarOperacion(QStringLiteral("Finalizada la reconversión de datos."));
        } else {
            for (const QString& c : carpetasNuevas)
                BorrarCarpetasVacias(c);
        }
        if (LogErrores) {
            try {
                LogErrores->Pie();
                LogErrores->Cabecera();
            } catch (const std::exception&) {
            }
        }
        return completo;
    };

    // Every legacy file is read whole before anything is written: a damaged one stops the
    // run with the data folder as it was. An unknown version is read too, and its copies then
    // dropped: a file whose version start-up could not read is mostly a damaged one, and only
    // the whole read names the file and its table.
    // The day notes step 13 imports, likewise.
    if (primero > 0 && primero <= 13) {
        try {
            ComprobarNotasDelDia(dirDatos_);
        } catch (const ETraspasoDetenido& e) {
            Registrar(e, QStringLiteral("Al cargar nota en traspaso de datos."));
            AnotarFallo(e, QString());
            return terminar(false);
        }
    }
    QStringList copiasNuevas;
    // Legacy files are read only when the data is still in them (up to 17) or when the version is
    // unknown.
    if ((primero == 0 || version <= 17) && !ComprobarLegados(copiasNuevas))
        return terminar(false);
    // For an unknown version the copies served only to read the files, so they are removed.
    if (primero == 0)
        for (const QString& n : copiasNuevas)
            QFile::remove(n);

    for (const QString& carpeta : {QStringLiteral("Backups"), QStringLiteral("Anterior")}) {
        if (!QFileInfo::exists(dirDatos_ + carpeta))
            carpetasNuevas << dirDatos_ + carpeta;
        if (!CrearCarpetaPrivada(dirDatos_ + carpeta)) {
            Registrar(std::runtime_error("No se puede crear la carpeta " +
                                         (dirDatos_ + carpeta).toStdString()),
                      QStringLiteral("Creando carpetas de la conversión de datos."));
            return terminar(false);
        }
    }
    MostrarOperacion(QStringLiteral("Versión anterior: ") + VersionAnterior);
    MostrarOperacion(QStringLiteral("Versión actual:   ") + VersionPrograma);
    MostrarOperacion(QStringLiteral("Comienza la reconversión de datos."));
    MostrarOperacion(QStringLiteral("Creando copia de seguridad Versión Anterior ") +
                     VersionAnterior);
    if (Repintar)
        Repintar();
    // The safety copy is made before the unknown-version exit, so that data too is kept in
    // Anterior.
    CopiarDatosAnteriores(version);
    if (Pausa)
        Pausa(1000);
    if (primero == 0) {
        // Nothing is known of such data: it is left exactly as it is.
        Registrar(std::runtime_error("Versión de datos desconocida: " +
                                     versionDatosAnterior.toStdString()),
                  QStringLiteral("Convirtiendo datos de versiones anteriores."));
        Fallo = {QString(), QString(), versionDatosAnterior, false, true};
        return terminar(false);
    }
    // The bar skips the units of the steps already done in an earlier run.
    Progreso.Barra = InicioBarra(primero);
    // The first failed step ends the run; later steps stay pending for the next start, which
    // resumes from the markers.
    for (int paso = primero; paso <= kUltimoPaso; ++paso)
        if (!EjecutarPaso(paso))
            return terminar(false);
    // Working copies are removed only after the last step has committed.
    BorrarCopiasTrabajo();
    return terminar(true);
}

std::function<void(TTraspaso&)> PasoConversion(int paso) {
    // Steps 12 to 16 are the legacy steps that also use BUA.DB, step 17 is the copy into Data.db,
    // 18 and later work on Data.db, and the rest are BUS-only legacy steps. An empty function
    // means the step is not available.
    if (paso >= 12 && paso <= 16)
        return PasoLegadoBUA(paso);
    if (paso == 17)
        return ConvertirVersion17;
    if (paso >= 18)
        return PasoDataDB(paso);
    return PasoLegado(paso);
}

bool TTraspaso::EjecutarPaso(int paso) {
    const std::function<void(TTraspaso&)> cambios = PasoConversion(paso);
    if (!cambios) {
        Registrar(std::runtime_error(QStringLiteral("El paso %1 de la conversión de datos no "
                                                    "está disponible en esta versión.")
                                         .arg(paso)
                                         .toStdString()),
                  QStringLiteral("Convirtiendo los datos a la versión %1.").arg(paso + 1));
        return false;
    }
    if (Repintar)
        Repintar();
    pasoActual_ = paso;
    cambios_ = 0;
    bool hecho = false;
    try {
        // The step number alone selects how stores are opened and committed: the legacy files up
        // to 16, the copy at 17, Data.db after that.
        if (paso <= 16)
            hecho = EjecutarPasoLegado(paso, cambios);
        else if (paso == 17)
            hecho = EjecutarCopia(cambios);
        else
            hecho = EjecutarPasoDataDB(paso, cambios);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Convirtiendo los datos a la versión %1.").arg(paso + 1));
        AnotarFallo(e, QString());
        hecho = false;
    }
    // This runs on every outcome: a step that threw still has its transactions open, and they are
    // rolled back here before the stores close.
    CerrarTodo();
    if (hecho)
        Punto(QStringLiteral("paso:%1").arg(paso));
    return hecho;
}

bool TTraspaso::AbrirLegados(bool conBUA) {
    try {
        bus_ = std::make_unique<TBUS>(dirDatos_, clave_);
        // A store that does not exist yet is created empty; BUA.DB does not exist before step 12
        // makes it.
        if (!bus_->ExisteBaseDatos())
            bus_->CrearBaseDatos();
        bus_->AbrirBaseDatos();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo BUS.MDB en la conversión de datos."));
        AnotarFallo(e, QStringLiteral("BUS.MDB"));
        return false;
    }
    if (!conBUA)
        return true;
    try {
        bua_ = std::make_unique<TBUA>(dirDatos_, clave_);
        if (!bua_->ExisteBaseDatos())
            bua_->CrearBaseDatos();
        bua_->AbrirBaseDatos();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo BUA.DB en la conversión de datos."));
        AnotarFallo(e, QStringLiteral("BUA.DB"));
        return false;
    }
    return true;
}

void TTraspaso::CerrarTodo() {
    // A rollback that fails does not stop the closing of the other stores.
    for (TVDBDatabase* bd : Abiertas())
        try {
            if (bd->InTransaction())
                bd->Rollback();
        } catch (const std::exception&) {
        }
    if (bdus_)
        bdus_->Close();
    bdus_.reset();
    bua_.reset();
    bus_.reset();
}

// The order is fixed as BUS, then BUA, then Data.db; EjecutarPasoLegado relies on BUS coming first
// and BUA last.
QList<TVDBDatabase*> TTraspaso::Abiertas() {
    QList<TVDBDatabase*> r;
    if (bus_ && bus_->Abierta())
        r << &bus_->BD();
    if (bua_ && bua_->Abierta())
        r << &bua_->BD();
    if (bdus_ && bdus_->Connected())
        r << bdus_.get();
    return r;
}

namespace {

void PonerMarca(TVDBDatabase& bd, int version) {
    const QString marca = QString::fromLatin1(TablaMarcaTraspaso);
    bd.ExecSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Version INTEGER)").arg(marca));
    // Removing the old row keeps the table at one row, so MAX(Version) is the marker. The marker
    // is written inside the step's transaction and commits with its data.
    bd.ExecSQL(QStringLiteral("DELETE FROM %1").arg(marca));
    bd.ExecSQL(QStringLiteral("INSERT INTO %1 (Version) VALUES (?)").arg(marca), {version});
}

void PonerVersionDataDB(TVDBDatabase& bd, int version) {
    bd.ExecSQL(QStringLiteral("UPDATE Version SET Version = ?"), {version});
}

} // namespace

bool TTraspaso::EjecutarPasoLegado(int paso, const std::function<void(TTraspaso&)>& cambios) {
    // Only steps from 12 on open BUA.DB, so earlier steps have a single store to commit.
    if (!AbrirLegados(paso >= 12))
        return false;
    const QList<TVDBDatabase*> bds = Abiertas();
    for (TVDBDatabase* bd : bds)
        bd->StartTransaction();
    // If cambios throws, nothing is committed: EjecutarPaso catches the exception and CerrarTodo
    // rolls back both stores.
    cambios(*this);
    for (TVDBDatabase* bd : bds)
        PonerMarca(*bd, paso + 1);
    Punto(QStringLiteral("confirmar:%1").arg(paso));
    // BUS.MDB first: its changes from here on can be made again, BUA.DB's not, so a cut
    // between the two commits repeats the step from BUA.DB's marker.
    bds.first()->Commit();
    if (bds.size() > 1) {
        Punto(QStringLiteral("confirmarBUA:%1").arg(paso));
        bds.last()->Commit();
    }
    return true;
}

QString TTraspaso::FicheroDataDBEnCurso() {
    return FicheroBDUS + QStringLiteral(".traspaso");
}

bool TTraspaso::EjecutarCopia(const std::function<void(TTraspaso&)>& cambios) {
    if (!AbrirLegados(true))
        return false;
    const QString enCurso = dirDatos_ + FicheroDataDBEnCurso();
    const QString dataDB = dirDatos_ + FicheroBDUS;
    // A Data.db stamped below 18 was made before any copy, by an older release's start-up:
    // the copy replaces it. One the copy made would be stamped 18 or more.
    if (QFileInfo::exists(dataDB) && VersionDataDB() >= 18)
        throw std::runtime_error("Ya existe " + dataDB.toStdString());
    // What a cut run left is never part of the data.
    QFile::remove(enCurso);
    QFile::remove(enCurso + QStringLiteral("-journal"));
    bdus_ = std::make_unique<TVDBDatabase>();
    bdus_->Directorio = dirDatos_;
    bdus_->NombreBD = FicheroDataDBEnCurso();
    bdus_->Clave = clave_;
    // The file is built under the temporary name with exclusive access, so nothing else opens a
    // half-built Data.db.
    bdus_->Exclusivo = true;
    bdus_->Create();
    {
        // The schema is committed in its own transaction before the data is copied in.
        TTransaccionVdr tr(*bdus_);
        if (!CrearEsquemaDataDB(*bdus_, LogErrores.get()))
            throw std::runtime_error("No se ha podido crear Data.db.");
        tr.Commit();
    }
    cambios(*this);
    // The file is stamped 18 and closed before the rename, so the name Data.db only ever points to
    // a complete, closed file.
    PonerVersionDataDB(*bdus_, 18);
    Punto(QStringLiteral("confirmar:17"));
    bdus_->Close();
    bdus_.reset();
    // Set aside in the safety folder, never deleted.
    if (QFileInfo::exists(dataDB) &&
        !ApartarFichero(dataDB, dirDatos_ + QStringLiteral("Anterior/") + VersionAnterior))
        throw std::runtime_error("No se puede apartar " + dataDB.toStdString());
    // Only this rename makes the copy visible as Data.db; any failure before it leaves the
    // temporary file, which the next run deletes.
    if (!QFile::rename(enCurso, dataDB))
        throw std::runtime_error("No se puede renombrar " + enCurso.toStdString());
    return true;
}

bool TTraspaso::EjecutarPasoDataDB(int paso, const std::function<void(TTraspaso&)>& cambios) {
    bdus_ = std::make_unique<TVDBDatabase>();
    bdus_->Directorio = dirDatos_;
    bdus_->NombreBD = FicheroBDUS;
    bdus_->Clave = clave_;
    bdus_->Exclusivo = true;
    try {
        // A Data.db that cannot be opened ends the step without a commit and without touching its
        // contents.
        bdus_->Open();
    } catch (const std::exception& e) {
        Registrar(
            e, paso == 18
                   ? QStringLiteral("Abriendo Data.db al modificar base de datos.")
                   : QStringLiteral("Abriendo Data.db al modificar base de datos.(%1)").arg(paso));
        return false;
    }
    bdus_->StartTransaction();
    cambios(*this);
    // Data.db is stamped with the version the step reaches (step 18 stamps 19), in the same
    // transaction as its changes.
    PonerVersionDataDB(*bdus_, paso + 1);
    Punto(QStringLiteral("confirmar:%1").arg(paso));
    bdus_->Commit();
    return true;
}
