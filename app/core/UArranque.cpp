/*
 * Holds the startup steps: the single-instance check, the screen size check, choosing and
 * preparing the data folder (including the import from an older install's folder), cleaning
 * leftover temporary files, choosing how the window starts, backup arguments and pruning, and
 * examining the existing database. Most functions build a result or message for the caller, and
 * failures are mostly collected as TFallos or logged rather than thrown. PrepararCarpetaDatos must
 * run before anything opens Data.db, since it first brings back files put aside by an interrupted
 * atomic write. ExaminarDatos then classifies the data as current, older or unreadable, and the
 * Msg functions word the matching dialogs.
 */
#include "UArranque.h"

#include "UBaseDatos.h"
#include "jetalmacen.h"
#include "prompter.h"
#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdrcarpetas.h"
#include "vdrfichero.h"
#include "vdrprocesos.h"
#include "vdrregistro.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <stdexcept>

namespace {

// Messages use CR LF line ends; kEol2 adds one more LF, and it is placed between the paragraphs of
// the messages below.
const QString kEol = QStringLiteral("\r\n");
const QString kEol2 = QStringLiteral("\r\n\n");

// A failure is only logged, so startup goes on with the folders it could make.
void CrearCarpeta(const QString& carpeta) {
    if (!CrearCarpetaPrivada(carpeta))
        Registrar(QStringLiteral("Creando la carpeta ") + carpeta,
                  QStringLiteral("No se puede crear la carpeta ") + carpeta);
}

// Overwrites destino with a whole copy of origen, never leaving half a file behind.
void CopiarSobrescribiendo(const QString& origen, const QString& destino) {
    // The whole source is read before anything is written; readAll can return partial data, so
    // error() is checked separately.
    QFile f(origen);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("No se puede leer " + origen.toStdString());
    const QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error("No se puede leer " + origen.toStdString());
    QString error;
    // The atomic write leaves any previous destino intact when it fails.
    if (!GuardarFicheroAtomico(destino, datos, &error))
        throw std::runtime_error(error.toStdString());
}

void CopiarFicheroAnterior(const QString& carpetaAnterior, const QString& nombre) {
    try {
        // The name is looked up without regard to case; an absent file copies nothing and logs
        // nothing.
        const QString origen = BuscarSinMayusculas(carpetaAnterior, nombre);
        if (!origen.isEmpty() && QFileInfo(origen).isFile())
            CopiarSobrescribiendo(origen, DirDatos + nombre);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Copiando ") + nombre +
                         QStringLiteral(" de la versión anterior."));
    }
}

void CopiarNotasAnteriores(const QString& carpetaAnterior) {
    try {
        // The notes folder is created even when the old install has none.
        const QString destino = DirDatos + NombreRaizNotas + QLatin1Char('/');
        if (!QDir().mkpath(destino))
            throw std::runtime_error("No se puede crear la carpeta " + destino.toStdString());
        const QString origen = BuscarSinMayusculas(carpetaAnterior, NombreRaizNotas);
        if (origen.isEmpty())
            return;
        // Hidden files are included, but subfolders are not copied.
        const QFileInfoList ficheros = QDir(origen).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo& fichero : ficheros) {
            try {
                CopiarSobrescribiendo(fichero.filePath(), destino + fichero.fileName());
            } catch (const std::exception& e) {
                Registrar(e, QStringLiteral("Copiando la nota ") + fichero.fileName() +
                                 QStringLiteral(" de la versión anterior."));
            }
        }
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Copiando las notas de la versión anterior."));
    }
}

QString SinBarraFinal(QString carpeta) {
    // Strips every trailing slash but keeps a lone "/": "a/b//" becomes "a/b", and "/" stays "/".
    while (carpeta.size() > 1 && (carpeta.endsWith(QLatin1Char('/'))))
        carpeta.chop(1);
    return carpeta;
}

} // namespace

bool TomarInstanciaUnica(bool reinicio, int esperaMs) {
    // With no other instance, this returns true at once; when another one runs and this is not a
    // restart, it returns false.
    if (!ProcessExists(NombreInstancia))
        return true;
    if (!reinicio)
        return false;
    // On a restart it polls every 100 ms until the other instance is gone or esperaMs passes; 3000
    // ms gives about 30 checks.
    const QDeadlineTimer limite(esperaMs);
    while (!limite.hasExpired()) {
        QThread::msleep(100);
        if (!ProcessExists(NombreInstancia))
            return true;
    }
    return false;
}

bool PantallaSuficiente(const QSize& pantalla) {
    // Both sizes must reach the minimum: 1024×576 fails on height.
    return pantalla.width() >= 800 && pantalla.height() >= 600;
}

QString CarpetaDatosUtilizable(const QString& dirDatos) {
    // A drive-letter path such as "D:/Datos/", a "\\" or "//" network path, a relative path, or an
    // absolute folder that is missing all fall back to the default folder.
    const bool unidadWindows =
        dirDatos.size() >= 2 && dirDatos.at(1) == QLatin1Char(':') && dirDatos.at(0).isLetter();
    const bool red =
        dirDatos.startsWith(QStringLiteral("\\\\")) || dirDatos.startsWith(QStringLiteral("//"));
    if (unidadWindows || red || !QDir::isAbsolutePath(dirDatos) || CarpetaDatosAusente(dirDatos))
        return CarpetaDatosPorDefecto();
    return dirDatos;
}

bool CarpetaDatosAusente(const QString& dirDatos) {
    // The default folder itself never counts as missing, nor does a relative path.
    return QDir::isAbsolutePath(dirDatos) && dirDatos != CarpetaDatosPorDefecto() &&
           !QFileInfo(dirDatos).isDir();
}

QString MsgCarpetaDatosAusente(const QString& ausente, const QString& usada) {
    return QStringLiteral("No se encuentra la carpeta de datos:") + kEol2 + QStringLiteral("   ") +
           ausente + kEol2 +
           QStringLiteral("Puede que esté en un disco que no está conectado. En esta sesión "
                          "Zentilo usará la carpeta:") +
           kEol2 + QStringLiteral("   ") + usada + kEol2 +
           QStringLiteral("¿Desea usar esta carpeta también en adelante? Si contesta No, "
                          "Zentilo volverá a buscar la carpeta anterior la próxima vez.");
}

QString CarpetaDatosAnterior() {
    // A registered folder wins even if it no longer exists; otherwise the documents folder counts
    // only when it contains FicheroBUS.
    const QString registrada =
        RegGetString(HKEY_CURRENT_USER, ClaveRegistroAnterior, ValorRegistroAnterior, QString());
    if (!registrada.isEmpty())
        return DirToPath(registrada);
    const QString documentos = GetPathDocuments() + NombrePrograma + QLatin1Char('/');
    if (!QFileInfo(documentos).isDir() || BuscarSinMayusculas(documentos, FicheroBUS).isEmpty())
        return QString();
    return documentos;
}

QString PreguntaImportarAnterior(const QString& carpetaAnterior, const QString& dirDatos) {
    return QStringLiteral("Existe una Base de Datos de una versión anterior de Zentilo.") + kEol2 +
           QStringLiteral("Al importarla copiará los ficheros de la anterior ubicación:") + kEol2 +
           QStringLiteral("   ") + carpetaAnterior + kEol2 +
           QStringLiteral("a la nueva ubicación:") + kEol2 + QStringLiteral("   ") + dirDatos +
           kEol2 +
           QStringLiteral("sin borrar los existentes en su ubicación original. Si no desea") +
           kEol + QStringLiteral("importarla se creará una Base de Datos nueva.") + kEol2 +
           QStringLiteral("¿ Desea importarla para su uso con Zentilo-7 ?");
}

namespace {
const QString ContextoRestos = QStringLiteral("Limpiando ficheros temporales al iniciar.");
} // namespace

TFallos LimpiarRestosTemporales(const QStringList& carpetas, const QDateTime& hasta) {
    // The name of older releases of this program, and those of an interrupted creation.
    const QString copiando = QStringLiteral(".copiando");
    // Data.db's creation name with each of SQLite's side-file suffixes; only these exact names,
    // and names ending in ".copiando", are removed.
    QStringList creacion;
    for (const char* anexo : {"", "-wal", "-shm", "-journal"})
        creacion << FicheroBDUS + SufijoCreacion + QLatin1String(anexo);
    TFallos fallos;
    for (const QString& carpeta : carpetas) {
        if (carpeta.isEmpty())
            continue;
        // Files put aside by an interrupted atomic write are handled first; every line this
        // reports becomes a failure entry.
        for (const QString& linea : RecuperarFicherosAtomicos(carpeta, hasta))
            fallos.append({linea, ContextoRestos});
        const QFileInfoList ficheros =
            QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& f : ficheros) {
            if (!f.fileName().endsWith(copiando) && !creacion.contains(f.fileName()))
                continue;
            // Files changed at or after hasta are kept; an invalid hasta sets no age limit, so
            // every matching file is removed.
            if (hasta.isValid() && f.metadataChangeTime() >= hasta)
                continue;
            // A file that cannot be removed is reported and the loop goes on.
            if (!QFile::remove(f.filePath()))
                fallos.append(
                    {QStringLiteral("No se puede borrar ") + f.filePath(), ContextoRestos});
        }
    }
    return fallos;
}

void PrepararCarpetaDatos() {
    // Before anything opens Data.db: a file put aside by a killed restore must come back first.
    // The other folders' leftovers are cleaned once the window is up.
    for (const QString& linea : RecuperarFicherosAtomicos(DirDatos))
        Registrar(ContextoRestos, linea);
    // A portable copy made by hand may lack its BD/ folder: the database goes there.
    if (ModoPortable) {
        // In portable mode only DirDatos is made: no other folders and no import offer.
        CrearCarpeta(DirDatos);
        return;
    }
    // The import is offered only when the data folder does not exist yet, so effectively on first
    // run.
    if (!QFileInfo::exists(DirDatos)) {
        // The data folder first, so it is made private too (not as a parent of Backups).
        CrearCarpeta(DirDatos);
        CrearCarpeta(DirBackups);
        CrearCarpeta(DirAnterior);
        QString anterior;
        try {
            // A failed lookup is logged and leaves anterior empty, so no import is offered.
            anterior = CarpetaDatosAnterior();
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Buscando la Base de Datos de una versión anterior."));
        }
        // A "No" answer clears anterior, and the program starts on a new database.
        if (!anterior.isEmpty() &&
            !Prompter().Preguntar(PreguntaImportarAnterior(anterior, DirDatos), true))
            anterior.clear();
        if (!anterior.isEmpty()) {
            // Copies overwrite what is in DirDatos; the old folder's files are left in place.
            CopiarFicheroAnterior(anterior, FicheroBUS);
            CopiarFicheroAnterior(anterior, FicheroBUA);
            CopiarNotasAnteriores(anterior);
        }
    }
    // These run on every start, including when DirDatos already existed, so a missing Backups or
    // Anterior folder is made again.
    CrearCarpeta(DirDatos);
    CrearCarpeta(DirBackups);
    CrearCarpeta(DirAnterior);
}

QString FicheroEsencialAusente(const QString& dirPrograma) {
    // The first missing file in this order is returned; the result is empty when both exist.
    if (!QFileInfo::exists(dirPrograma + FicheroBCA))
        return FicheroBCA;
    if (!QFileInfo::exists(dirPrograma + FicheroRecursos))
        return FicheroRecursos;
    return QString();
}

QString MsgFicheroEsencialAusente(const QString& dirPrograma, const QString& fichero) {
    // Only the message for FicheroBCA adds the full path that was checked.
    if (fichero == FicheroBCA)
        return MsgFicherosEsenciales + kEol2 + dirPrograma + fichero;
    return MsgFicherosEsenciales;
}

// A system start set to need a note when there is none ends the program. A minimised system start
// centres the tray and asks for the password only when MostrarSiNota is set and a note exists;
// otherwise it goes to the tray. Every other start asks for the password and copies Reducido.
TModoInicio DecidirModoInicio(bool inicioSistema, const TXInicio& inicio, bool existeNota) {
    TModoInicio modo;
    if (inicioSistema && inicio.SiNota && !existeNota) {
        modo.Terminar = true;
        return modo;
    }
    if (inicioSistema && inicio.Minimizado) {
        modo.CentrarBandeja = true;
        if (inicio.MostrarSiNota && existeNota)
            modo.PedirPassword = true;
        else
            modo.Bandeja = true;
        return modo;
    }
    modo.Reducido = inicio.Reducido;
    modo.PedirPassword = true;
    return modo;
}

QString NombreArchivoBackup(TDateTime fecha, const QString& usuario) {
    // The file name is the date as yyyymmdd, then the program version in parentheses, "_", the
    // trimmed user name and ".ZIP". This is the shape EsArchivoBackup recognises.
    return FormatDateTime(QStringLiteral("yyyymmdd"), fecha) + QLatin1Char('(') + VersionPrograma +
           QStringLiteral(")_") + usuario.trimmed() + QStringLiteral(".ZIP");
}

std::optional<QStringList> ArgumentosBackupSalida(const TXBackup& backup, const QString& dirDatos,
                                                  TDateTime fecha, const QString& usuario) {
    const QString archivo = NombreArchivoBackup(fecha, usuario);
    const QString propia = dirDatos + QStringLiteral("Backups");
    const QString carpeta = backup.Directorio.isEmpty() ? propia : backup.Directorio;
    // A backup starts when Diarios is set and today's archive is not yet in the folder, or
    // whenever Siempre is set. An empty Directorio means dirDatos plus "Backups".
    const bool iniciar =
        (backup.Diarios && !QFileInfo::exists(DirToPath(carpeta) + archivo)) || backup.Siempre;
    if (!iniciar)
        return std::nullopt;
    QStringList argumentos{QStringLiteral("Zent7"), QStringLiteral("Backup"), DirToPath(carpeta),
                           archivo};
    // Redundante is added only when the chosen folder differs from the program's own Backups
    // folder; trailing slashes are ignored, so "X/Backups/" equals "X/Backups".
    if (backup.Redundante && SinBarraFinal(carpeta) != SinBarraFinal(propia))
        argumentos << QStringLiteral("Redundante");
    return argumentos;
}

void PrepararFicherosBackup() {
    Guardado(QStringLiteral("Escribiendo Configuración"), [] {
        GrabarConfiguracion();
        // The store writes only what changed: a file removed meanwhile is written whole.
        if (IniConfiguracion)
            IniConfiguracion->FlushFile(true);
    });
    // The log's lines of this run follow when its footer is written.
    if (LogErrores && !QFileInfo::exists(LogErrores->FileName))
        GuardarFicheroAtomico(LogErrores->FileName, QByteArray());
}

bool EsArchivoBackup(const QString& nombre) {
    // Eight digits, a parenthesised part, "_", anything, then ZIP or CAB in any case; this matches
    // what NombreArchivoBackup produces.
    static const QRegularExpression patron(QStringLiteral("^[0-9]{8}\\(.*\\)_.*\\.(ZIP|CAB)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return patron.match(nombre).hasMatch();
}

bool EsTablaTemporal(const QString& nombre) {
    // Exactly 17 digits followed by ".data", and case-sensitive.
    static const QRegularExpression patron(QStringLiteral("^[0-9]{17}\\.data$"));
    return patron.match(nombre).hasMatch();
}

TFallos BorrarBackupsAntiguos(const TXBackup& backup, TDateTime hoy) {
    TFallos fallos;
    // Nothing is pruned unless Eliminar is set and a folder is configured, so the default Backups
    // folder is never pruned here.
    if (!backup.Eliminar || backup.Directorio.isEmpty())
        return fallos;
    // limite is today's date minus Dias. With Dias 30, a backup last modified 31 days ago is
    // removed, while one modified exactly 30 days ago is kept, because its date is not below
    // limite.
    const TDateTime limite = DateOf(hoy) - backup.Dias;
    const QFileInfoList ficheros = QDir(backup.Directorio).entryInfoList(QDir::Files);
    for (const QFileInfo& f : ficheros) {
        if (!EsArchivoBackup(f.fileName()) || DeQDate(f.lastModified().date()) >= limite)
            continue;
        if (!QFile::remove(f.filePath()))
            fallos.append({QStringLiteral("No se puede borrar ") + f.filePath(),
                           QStringLiteral("Borrando fichero backup en TimerInicio")});
    }
    return fallos;
}

TFallos BorrarTablasTemporales(const QString& dirDatos) {
    TFallos fallos;
    const QFileInfoList ficheros = QDir(dirDatos).entryInfoList(QDir::Files);
    // Only files directly in dirDatos are checked; failures are collected and the loop goes on.
    for (const QFileInfo& f : ficheros)
        if (EsTablaTemporal(f.fileName()) && !QFile::remove(f.filePath()))
            fallos.append({QStringLiteral("No se puede borrar ") + f.filePath(),
                           QStringLiteral("Borrando fichero ") + f.fileName() +
                               QStringLiteral(" en HiloInicio.")});
    return fallos;
}

const QString MsgDatosVersionAnterior =
    QStringLiteral("La Base de Datos existente es de una versión anterior de Zentilo.") + kEol2 +
    QStringLiteral("Esta versión de Zentilo todavía no puede convertirla; no se ha modificado "
                   "ningún fichero.");

QString MsgDatosAnteriores(int version) {
    // A version of 0 or less, the value given when legacy data could not be read, adds no version
    // line.
    if (version <= 0)
        return MsgDatosVersionAnterior;
    return MsgDatosVersionAnterior + kEol2 + QStringLiteral("Versión de los datos: ") +
           QString::number(version) + QLatin1Char('.');
}

QString MsgDataDBIlegible(const QString& ruta) {
    return QStringLiteral("No se puede abrir la Base de Datos:") + kEol2 + QStringLiteral("   ") +
           ruta + kEol2 +
           QStringLiteral("No es una Base de Datos de Zentilo o está dañada. No se ha modificado.");
}

QString SinPermisoEscritura(const QString& dirDatos) {
    // An existing Data.db must be both readable and writable. When Data.db is absent only the
    // folder is checked; an empty result means neither problem.
    const QFileInfo fichero(dirDatos + FicheroBDUS);
    if (fichero.exists() && !(fichero.isReadable() && fichero.isWritable()))
        return fichero.filePath();
    // The journal and the write-ahead log are made beside Data.db: a folder that cannot be
    // written leaves it read-only.
    if (!QFileInfo(dirDatos).isWritable())
        return dirDatos;
    return QString();
}

QString MsgDataDBNoSeAbre(const QString& dirDatos, const QString& dirPrograma,
                          const QString& error) {
    const QString ruta = dirDatos + FicheroBDUS;
    const QString cabecera = QStringLiteral("No se puede abrir la Base de Datos:") + kEol2 +
                             QStringLiteral("   ") + ruta + kEol2;
    try {
        // Causes are checked in a fixed order: the key file, the folder, permissions, a full disk,
        // and finally the generic unreadable message.
        ClaveBaseDatos(TClaveBD::BDUS, dirPrograma);
    } catch (const std::exception&) {
        return cabecera + QStringLiteral("Falta el fichero de claves ") +
               QLatin1String(FicheroClaves) +
               QStringLiteral(" o no es válido. Se busca en la carpeta del programa:") + kEol2 +
               QStringLiteral("   ") + dirPrograma + kEol2 +
               QStringLiteral("No se ha modificado ningún fichero.");
    }
    const QFileInfo carpeta(dirDatos);
    if (!carpeta.isDir())
        return cabecera + QStringLiteral("No existe la carpeta de datos ") + dirDatos +
               QStringLiteral(" y no se ha podido crear.");
    if (const QString sinPermiso = SinPermisoEscritura(dirDatos); !sinPermiso.isEmpty())
        return cabecera + QStringLiteral("No tiene permiso para leer y escribir en ") + sinPermiso +
               QLatin1Char('.');
    // The disk-full case is recognised from the error text in either of two wordings, ignoring
    // case.
    if (error.contains(QStringLiteral("disk is full"), Qt::CaseInsensitive) ||
        error.contains(QStringLiteral("No space left"), Qt::CaseInsensitive))
        return cabecera +
               QStringLiteral("El disco está lleno. Libere espacio y vuelva a iniciar Zentilo.");
    return MsgDataDBIlegible(ruta);
}

namespace {

// Copies the legacy file nombre of dirDatos (and its working copy, when there is one) into
// destino under the name the store looks for. False when the folder has neither.
bool CopiarLegado(const QString& dirDatos, const QString& nombre, const QString& destino) {
    const QString jet = BuscarSinMayusculas(dirDatos, nombre);
    const QString copia = BuscarSinMayusculas(dirDatos, nombre + QStringLiteral(".zdb"));
    if (jet.isEmpty() && copia.isEmpty())
        return false;
    if (!jet.isEmpty())
        CopiarSobrescribiendo(jet, destino + nombre);
    if (!copia.isEmpty())
        CopiarSobrescribiendo(copia, RutaCopiaTrabajo(destino + nombre));
    return true;
}

TTablasALeer SoloTabla(const QString& nombre) {
    // The filter lets only the one table named, compared without regard to case, be read.
    return
        [nombre](const QString& tabla) { return tabla.compare(nombre, Qt::CaseInsensitive) == 0; };
}

} // namespace

std::optional<int> VersionDatosLegados(const QString& dirDatos, const QString& dirPrograma) {
    // Returns no value only when neither legacy file exists; any other outcome gives a number, 0
    // when the version could not be read.
    const bool hayBUA = !BuscarSinMayusculas(dirDatos, FicheroBUA).isEmpty();
    const bool hayBUS = !BuscarSinMayusculas(dirDatos, FicheroBUS).isEmpty();
    if (!hayBUA && !hayBUS)
        return std::nullopt;
    // Opening a store writes its working copy beside the file: never in the data folder.
    const QTemporaryDir privada;
    // The temporary folder and the copies in it are removed when privada goes out of scope.
    const QString carpeta = privada.path() + QLatin1Char('/');
    const QString contexto = hayBUA ? QStringLiteral("Abriendo BUA.DB comprobando base de datos.")
                                    : QStringLiteral("Abriendo BUS.MDB comprobando base de datos.");
    if (!privada.isValid()) {
        Registrar(contexto, QStringLiteral("No se puede crear una carpeta temporal."));
        // 0 rather than no value: legacy files exist, so the caller still treats the data as an
        // older version.
        return 0;
    }
    // When both legacy files exist, BUA is the one examined.
    if (hayBUA) {
        try {
            CopiarLegado(dirDatos, FicheroBUA, carpeta);
            TBUA bua(carpeta, ClaveBaseDatos(TClaveBD::BDUS, dirPrograma));
            // Only the version: a damaged table elsewhere is for the upgrade to name.
            bua.TablasALeer = SoloTabla(QStringLiteral("Version"));
            bua.AbrirBaseDatos();
            return bua.LeerVersion();
        } catch (const std::exception& e) {
            Registrar(e, contexto);
            return 0;
        }
    }
    // Opening and reading the version are separate steps, so a failure to open gives 0 while only
    // a failure to read gives the fallback below.
    std::unique_ptr<TBUS> bus;
    try {
        CopiarLegado(dirDatos, FicheroBUS, carpeta);
        bus = std::make_unique<TBUS>(carpeta, ClaveBaseDatos(TClaveBD::BDUS, dirPrograma));
        bus->TablasALeer = SoloTabla(QStringLiteral("TVER"));
        bus->AbrirBaseDatos();
    } catch (const std::exception& e) {
        Registrar(e, contexto);
        return 0;
    }
    try {
        return bus->LeerVersion();
    } catch (const std::exception& e) {
        // Releases before the version table was kept.
        Registrar(e, contexto);
        return 12;
    }
}

TDatosExistentes ExaminarDatos(const QString& dirDatos, const QString& dirPrograma,
                               TVDBDatabase* conexion, const QByteArray& clave) {
    TDatosExistentes datos;
    // Without Data.db and without legacy files, the default TDatosExistentes is returned.
    if (!QFileInfo::exists(dirDatos + FicheroBDUS)) {
        // The legacy files wait for the upgrade; a new Data.db would hide them for good.
        if (const std::optional<int> version = VersionDatosLegados(dirDatos, dirPrograma)) {
            datos.Estado = TEstadoDatos::Anterior;
            datos.Version = *version;
        }
        return datos;
    }
    if (QFileInfo(dirDatos + FicheroBDUS).size() == 0) {
        // Our own creation works under another name: an empty Data.db is not one of ours, and
        // taking it for a new database would hide whatever happened to the real one.
        datos.Estado = TEstadoDatos::Ilegible;
        datos.Error = QStringLiteral("El fichero %1 está vacío.").arg(dirDatos + FicheroBDUS);
        return datos;
    }
    // Every change would fail, into the log only: the program does not run on such a file.
    if (const QString sinPermiso = SinPermisoEscritura(dirDatos); !sinPermiso.isEmpty()) {
        datos.Estado = TEstadoDatos::Ilegible;
        datos.Error = QStringLiteral("No se puede escribir en %1.").arg(sinPermiso);
        return datos;
    }
    TVDBDatabase propia;
    // A caller's connection is closed and reconfigured here, and it stays open afterwards only
    // when the data prove current.
    TVDBDatabase& bd = conexion ? *conexion : propia;
    bd.Close();
    bd.Directorio = dirDatos;
    bd.NombreBD = FicheroBDUS;
    bd.Exclusivo = false;
    bd.Wal = conexion != nullptr; // the program's own connection: see TBasesDatos::PrepararBDUS
    // A journal left by a crash in the middle of a commit is rolled back on the first read,
    // as SQLite does; a read-only connection cannot do that and would take the file for
    // damaged. Without a journal nothing is written, by either kind of connection.
    bd.SoloLectura =
        !conexion && !QFileInfo::exists(dirDatos + FicheroBDUS + QStringLiteral("-journal"));
    try {
        // An empty clave means the key is taken from the key file in dirPrograma.
        bd.Clave = clave.isEmpty() ? ClaveBaseDatos(TClaveBD::BDUS, dirPrograma) : clave;
        bd.Open();
        // A connection meant for writing that opened read-only counts as unreadable, so the
        // program does not run with changes that would all fail.
        if (!bd.SoloLectura && bd.AbiertaSoloLectura())
            throw std::runtime_error(QStringLiteral("%1 sólo se puede abrir para lectura.")
                                         .arg(dirDatos + FicheroBDUS)
                                         .toStdString());
    } catch (const std::exception& e) {
        bd.Close();
        datos.Estado = TEstadoDatos::Ilegible;
        datos.Error = QString::fromUtf8(e.what());
        return datos;
    }
    datos.Estado = TEstadoDatos::Actual;
    try {
        // A NULL version leaves the data Actual; a version below VersionBDUS marks them Anterior.
        const QVariant version = bd.ValorSQL(QStringLiteral("SELECT Version FROM Version"));
        if (!version.isNull()) {
            datos.Version = version.toInt();
            if (datos.Version < VersionBDUS)
                datos.Estado = TEstadoDatos::Anterior;
        }
    } catch (const std::exception&) {
        // An unreadable version is never taken for an old one; opening completes the file.
    }
    // Only current data keep the connection open for the caller.
    if (datos.Estado != TEstadoDatos::Actual)
        bd.Close();
    return datos;
}

int RecursoTemperatura(int grados) {
    // Ranges are 30 and above, 4 and below, and everything between: 30 gives 86, 4 gives 88 and 5
    // gives 87.
    if (grados >= 30)
        return 86;
    if (grados <= 4)
        return 88;
    return 87;
}

QString TextoBandeja(const TDayInfo& dia, bool horoscopo, bool semanas) {
    // The date line ends with a space and a blank line. The zodiac and week lines are optional,
    // and the text ends with the days passed and the days remaining, separated by "/".
    QString r = dia.NombreDia + QStringLiteral(", ") + QString::number(dia.Dia) +
                QStringLiteral(" de ") + dia.NombreMes + QStringLiteral(" de ") +
                QString::number(dia.Anyo) + QLatin1Char(' ') + kEol2;
    if (horoscopo)
        r += dia.Zodiaco + kEol;
    if (semanas)
        r += QStringLiteral("Semana: ") + QString::number(dia.Semana) + kEol;
    return r + QStringLiteral("Pasado: ") + QString::number(dia.DiasPasados) + QLatin1Char('/') +
           QString::number(dia.DiasQueFaltan);
}
