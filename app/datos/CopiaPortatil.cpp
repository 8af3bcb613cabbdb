/*
 * Builds, removes and imports the portable copy. Exportar writes each file beside its place and
 * reads it back, then swaps all of them in together with GuardarFicherosAtomicos; if that fails,
 * it removes the folders it created. Borrar removes the same files plus the log. Importar closes
 * the databases through TCierreDatos, checks the stick's Data.db before it replaces the local one,
 * and reopens Data.db first. Each path first refuses a target that overlaps the program, data or
 * settings folder, and reports progress through Paso.
 */
#include "CopiaPortatil.h"

#include "CambioUbicacion.h"
#include "CierreDatos.h"
#include "ComprobacionDataDB.h"
#include "Constantes.h"
#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdbmotor.h"
#include "vdrcarpetas.h"
#include "vdrfichero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

const QString kAyuda = QStringLiteral("Ayuda/");

// Lists only plain files directly inside the help folder, sorted by name, so subfolders are not
// carried.
QStringList PaginasAyuda() {
    return QDir(DirPrograma + kAyuda).entryList(QDir::Files, QDir::Name);
}

} // namespace

const QStringList& FicherosPrograma() {
    static const QStringList lista{
        QStringLiteral("Zentilo"),      QStringLiteral("Zentilo.rcc"),
        QStringLiteral("Zentilo.cdb"),  QStringLiteral("Zentilo.keys"),
        QStringLiteral("vdrg.rcc"),     QStringLiteral("vdr.rcc"),
        QStringLiteral("libvdrrtl.so"), QStringLiteral("libvdrvdb.so"),
        QStringLiteral("libzdb.so"),    QStringLiteral("libzreproductor.so"),
    };
    return lista;
}

TUbicacionPortatil UbicacionPortatil(const QString& carpeta) {
    const QString absoluta = DirToPath(QDir(carpeta).absolutePath());
    QString raiz = DirToPath(QStorageInfo(absoluta).rootPath());
    // When the mount root is unknown or is not a prefix of the folder, the root falls back to "/".
    // For example, root "/media/usb/" and folder "/media/usb/zentilo/" give Relativa "zentilo/".
    if (raiz.isEmpty() || !absoluta.startsWith(raiz))
        raiz = QStringLiteral("/");
    return {raiz, absoluta.mid(raiz.size())};
}

QStringList LineasAutorun(const QString& relativa) {
    return {QStringLiteral("[autorun]"),
            QStringLiteral("OPEN=") + relativa + QStringLiteral("Zentilo"),
            QStringLiteral("ICON=") + relativa + QStringLiteral("Zentilo,0")};
}

QString MsgFicheroUsbAusente(const QString& fichero) {
    return QStringLiteral("El proceso de creación de Zentilo USB no se ha concluido\r\n"
                          "correctamente, el fichero ") +
           fichero +
           QStringLiteral(" no se encuentra en su ubicación.\r\n\nRepita el proceso de creación.");
}

const QString MsgUbicacionUsbNoValida = QStringLiteral(
    "Zentilo USB no puede crearse en la carpeta del programa, de sus datos o de su "
    "configuración,\r\nni en una carpeta que las contenga o que esté dentro de ellas.\r\n\n"
    "Seleccione otra ubicación.");

QString MsgUsbNoCreado(const QString& motivo) {
    return QStringLiteral("No se ha podido crear Zentilo USB:\r\n") + motivo +
           QStringLiteral("\r\n\nLa ubicación queda como estaba.");
}

bool UbicacionUsbValida(const QString& destino) {
    if (destino.trimmed().isEmpty())
        return false;
    // An empty own folder is skipped; any relation other than Ajenas (the same folder, inside it
    // or holding it) refuses destino.
    for (const QString& propia : {DirPrograma, DirDatos, DirUsuario})
        if (!propia.isEmpty() && RelacionRutas(destino, propia) != TRelacionRutas::Ajenas)
            return false;
    return true;
}

TCopiaPortatil::TCopiaPortatil(const QString& destino) : destino_(DirToPath(destino)) {}

void TCopiaPortatil::Paso(const QString& operacion) {
    // A non-empty text only updates the status, and an empty one only advances the gauge, so a
    // stage usually calls Paso twice.
    if (!operacion.isEmpty() && Operacion)
        Operacion(operacion);
    if (operacion.isEmpty() && Avanzar)
        Avanzar();
}

QString TCopiaPortatil::FicheroSkin() const {
    return SubdirSkins + ConfigUsuario.TXSkin.Nombre + QStringLiteral(".skn");
}

QString TCopiaPortatil::Exportar(bool autorun) {
    if (!UbicacionUsbValida(destino_))
        return MsgUbicacionUsbNoValida;
    Paso(QStringLiteral("Creando directorios ..."));
    QStringList creadas;
    // The empty entry is the copy's root. creadas collects only folders missing beforehand,
    // prepended, so a failed copy removes subfolders before the root.
    for (const QString& d : {QString(), SubdirBDPortatil, SubdirSkins, kAyuda}) {
        if (!QDir(destino_ + d).exists())
            creadas.prepend(destino_ + d);
        // The copy's settings and its database are the user's alone.
        if (d.isEmpty() || d == SubdirBDPortatil)
            CrearCarpetaPrivada(destino_ + d);
        else
            QDir().mkpath(destino_ + d);
    }
    Paso();

    // Every file is written beside its place and read back first; then all are put in place
    // together, so a full drive or a file in the way leaves the old copy whole.
    std::vector<TFicheroNuevo> ficheros;
    // programa defaults to true, which keeps the source's permissions; only the database is passed
    // false and gets 0600. Missing sources are skipped silently, and the structure check later
    // reports any missing program file.
    const auto anadir = [&](const QString& origen, const QString& destino, bool programa = true) {
        if (QFileInfo(origen).isFile())
            ficheros.push_back(CopiaVerificada(origen, destino, programa));
    };
    Paso(QStringLiteral("Copiando Base de Datos ..."));
    const QString datos = DirDatos + FicheroBDUS;
    // A copy without the commits still in the write-ahead log would be an old one.
    const bool asentada = AsentarDataDB(datos);
    anadir(datos, destino_ + SubdirBDPortatil + FicheroBDUS, false);
    Paso();

    Paso(QStringLiteral("Copiando ficheros de programa ..."));
    for (const QString& f : FicherosPrograma()) {
        anadir(DirPrograma + f, destino_ + f);
        Paso();
    }
    // All help pages together advance the gauge once, unlike the program files, which advance it
    // one by one.
    for (const QString& f : PaginasAyuda())
        anadir(DirPrograma + kAyuda + f, destino_ + kAyuda + f);
    Paso();

    Paso(QStringLiteral("Copiando Skin ..."));
    anadir(DirPrograma + FicheroSkin(), destino_ + FicheroSkin());
    Paso();

    // The user's settings with PenDrive set, written straight into the copy: the user's own
    // file is left as it is.
    Paso(QStringLiteral("Creando fichero de configuración ..."));
    // With no settings loaded, no settings file joins the set.
    Guardado(QStringLiteral("Creando la configuración de Zentilo USB."), [&] {
        if (!IniConfiguracion)
            return;
        TvdrIniFile ini;
        QStringList lineas;
        IniConfiguracion->GetStrings(lineas);
        ini.SetStrings(lineas);
        ini.WriteBool(QStringLiteral("Inicio"), QStringLiteral("PenDrive"), true);
        QStringList copia;
        ini.GetStrings(copia);
        TFicheroNuevo f;
        // Built in memory rather than copied, this file joins the same all-or-nothing set as the
        // copied ones.
        f.Ruta = destino_ + FicheroIni;
        f.Datos = UnirLineasCrLf(copia);
        ficheros.push_back(f);
    });
    // An unsettled log stops the copy before anything is written; otherwise motivo starts empty
    // for GuardarFicherosAtomicos to fill.
    QString motivo = asentada ? QString()
                              : QStringLiteral("No se puede completar %1 con su registro de "
                                               "escritura.")
                                    .arg(datos);
    if (!asentada || !GuardarFicherosAtomicos(ficheros, &motivo)) {
        Registrar(QStringLiteral("Creando Zentilo USB."), motivo);
        // Only folders this run created are removed, and rmdir leaves any that are not empty.
        for (const QString& d : creadas)
            QDir().rmdir(d);
        Paso(QStringLiteral("ERROR. No se ha podido crear Zentilo USB."));
        return MsgUsbNoCreado(motivo);
    }
    // The old files of the target are gone; what is left beside them is of other copies.
    TVDBDatabase::BorrarAnexos(destino_ + SubdirBDPortatil + FicheroBDUS);
    Paso();

    Paso(QStringLiteral("Comprobando estructura ..."));
    QString ausente;
    // Only the first missing program file is reported; the copy is left in place and the message
    // becomes the return value.
    for (const QString& f : FicherosPrograma())
        if (!QFile::exists(destino_ + f)) {
            ausente = MsgFicheroUsbAusente(f);
            break;
        }
    Paso();

    // AUTORUN.INF goes at the root of the drive that holds the copy, with paths relative to that
    // root; its write result is not checked.
    if (autorun) {
        const TUbicacionPortatil u = UbicacionPortatil(destino_);
        GuardarFicheroAtomico(u.Raiz + FicheroAutorun, UnirLineasCrLf(LineasAutorun(u.Relativa)));
    }
    Paso(QStringLiteral("Zentilo USB terminado ..."));
    return ausente;
}

void TCopiaPortatil::Borrar() {
    if (!UbicacionUsbValida(destino_))
        return;
    Paso(QStringLiteral("Borrando Zentilo USB ..."));
    // The files Exportar writes plus the copy's log, each removed without a check, so absent ones
    // are passed over.
    QStringList ficheros{SubdirBDPortatil + FicheroBDUS, FicheroLog};
    ficheros << FicherosPrograma() << FicheroIni << FicheroSkin();
    for (const QString& f : PaginasAyuda())
        ficheros << kAyuda + f;
    for (const QString& f : ficheros) {
        QFile::remove(destino_ + f);
        Paso();
    }
    QFile::remove(UbicacionPortatil(destino_).Raiz + FicheroAutorun);
    // Only when empty: other files of the user stay.
    for (const QString& d : {SubdirSkins, SubdirBDPortatil, kAyuda})
        QDir().rmdir(destino_ + d);
    Paso(QStringLiteral("Borrado de Zentilo USB terminado."));
}

QString MsgUsbNoImportado(const QString& origen) {
    return QStringLiteral("No se puede importar la Base de Datos de Zentilo USB:\r\n\n   ") +
           origen +
           QStringLiteral("\r\n\nNo es una Base de Datos de Zentilo o está dañada. Sus datos no "
                          "se han modificado.");
}

bool TCopiaPortatil::Importar(TOperacionesDatos& op, QString* mensaje) {
    if (!UbicacionUsbValida(destino_))
        return false;
    Paso(QStringLiteral("Copiando Base de Datos ..."));
    const QString origen = destino_ + SubdirBDPortatil + FicheroBDUS;
    const QString datos = DirDatos + FicheroBDUS;
    // Declared before the existence check, so the early return still reopens the databases through
    // the destructor.
    TCierreDatos cierre(op);
    if (!QFile::exists(origen)) {
        Paso(QStringLiteral("ERROR. No existe BD en la ubicación."));
        return false;
    }
    // The data folder has a whole database at every moment, and only a copy checked as a
    // restore checks one takes its place: a damaged stick must not replace the user's data.
    QString motivo;
    // A copy whose write-ahead log cannot be taken in cannot be opened either.
    bool ajena = !AsentarDataDB(origen);
    QByteArray clave;
    try {
        // If the key cannot be read, clave stays empty and its error becomes motivo, which stops
        // the copy.
        clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    // The copy runs only when the stick's file was settled, the key was read and the local Data.db
    // was settled too.
    bool bien = !ajena && !clave.isEmpty() && AsentarDataDB(datos);
    if (bien) {
        TFicheroNuevo nuevo = CopiaVerificada(origen, datos);
        const auto igual = nuevo.Comprobar;
        // The prepared file must first match the source byte for byte; only then is it opened with
        // the key, and a failure there marks the source as foreign.
        nuevo.Comprobar = [&](const QString& preparado) {
            QString r = igual(preparado);
            if (r.isEmpty()) {
                r = ComprobarDataDB(preparado, clave);
                ajena = !r.isEmpty();
                // A read-only look at a file in write-ahead-log mode leaves index files.
                TVDBDatabase::BorrarAnexos(preparado);
            }
            return r;
        };
        bien = GuardarFicherosAtomicos({nuevo}, &motivo);
        if (bien)
            TVDBDatabase::BorrarAnexos(datos);
    }
    Paso();
    // Data.db reopens before Zentilo.cdb, whether or not the import succeeded.
    cierre.Reabrir(true);
    if (!bien) {
        Registrar(QStringLiteral("Importando Zentilo USB."),
                  motivo.isEmpty() ? QStringLiteral("No se puede copiar ") + origen : motivo);
        Paso(QStringLiteral("ERROR. No se ha podido copiar la BD de la ubicación."));
        // The user message is set only when the stick's file is at fault; other failures are only
        // logged.
        if (ajena && mensaje)
            *mensaje = MsgUsbNoImportado(origen);
        return false;
    }
    Paso(QStringLiteral("Zentilo USB importado ..."));
    return true;
}
