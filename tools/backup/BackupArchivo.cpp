#include "BackupArchivo.h"

#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdrcarpetas.h"
#include "vdrfichero.h"
#include "vdrzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

// The "archive" attribute bit, as the entries of a backup always carried it.
constexpr uint32_t AtributoArchivo = 0x20;

void Avisar(const TEventosCopia& ev, const QString& texto) {
    if (ev.Avisar)
        ev.Avisar(texto);
}

void Progreso(const TEventosCopia& ev, const QString& entrada, qint64 posicion, qint64 total) {
    if (ev.Progreso)
        ev.Progreso(entrada, posicion, total);
}

QByteArray LeerEntero(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("No se puede leer %1: %2").arg(ruta, f.errorString()).toStdString());
    return f.readAll();
}

void Anadir(TZipFile& zip, const QString& entrada, const QByteArray& datos,
            const TEventosCopia& ev) {
    if (ev.ElementoAnadido)
        ev.ElementoAnadido(entrada);
    Progreso(ev, entrada, 0, datos.size());
    zip.AddFile(entrada, AtributoArchivo);
    zip.SetUncompressed(zip.GetCount() - 1, datos);
    Progreso(ev, entrada, datos.size(), datos.size());
}

bool MismaRuta(const QString& a, const QString& b) {
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Opening Data.db read-write rolls its hot journal back, as SQLite does; a file that cannot be
// opened keeps its journal.
void DeshacerDiario(const TEntornoBackup& e) {
    try {
        TVDBDatabase bd;
        bd.NombreBD = e.FicheroDatos();
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, e.DirPrograma);
        bd.Open();
    } catch (const std::exception&) {
    }
}

QString PrimeraLinea(const QByteArray& datos) {
    const QStringList lineas = PartirLineas(QString::fromUtf8(datos));
    return lineas.value(0).trimmed();
}

} // namespace

bool EsDataDBDeZentilo(const QString& ruta, const QString& dirPrograma) {
    try {
        TVDBDatabase bd;
        bd.NombreBD = ruta;
        bd.SoloLectura = true;
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, dirPrograma);
        bd.Open();
        return bd.ExisteTabla(QStringLiteral("Version"));
    } catch (const std::exception&) {
        return false;
    }
}

QString MsgVersionDistinta(const QString& versionCopia) {
    return QStringLiteral("La Copia de Seguridad corresponde a la versión ") + versionCopia +
           QStringLiteral("\r\n\r\nEsta versión difiere de la actual y podría ocasionar errores"
                          "\r\nen el proceso. ¿Desea continuar de todas formas?");
}

TResultadoBackup HacerBackup(const TEntornoBackup& entorno, const TComandoBackup& comando,
                             const QString& version, const TEventosCopia& eventos) {
    TResultadoBackup r;
    const QString porDefecto = entorno.DirBackups() + comando.Archivo;
    if (!comando.Destino.isEmpty() && QFileInfo(comando.Destino).isDir()) {
        r.Ruta = DirToPath(comando.Destino) + comando.Archivo;
    } else {
        QDir().mkpath(entorno.DirBackups());
        r.Ruta = porDefecto;
    }
    QByteArray archivo;
    try {
        TZipFile zip;
        Anadir(zip, EntradaDatos, LeerEntero(entorno.FicheroDatos()), eventos);
        Anadir(zip, EntradaIni, LeerEntero(entorno.FicheroIni), eventos);
        Anadir(zip, EntradaLog, LeerEntero(entorno.FicheroLog), eventos);
        if (!version.isEmpty())
            Anadir(zip, EntradaVersion, (version + QStringLiteral("\r\n")).toUtf8(), eventos);
        archivo = zip.SaveToBytes();
        QString error;
        if (!GuardarFicheroAtomico(r.Ruta, archivo, &error))
            throw std::runtime_error(error.toStdString());
    } catch (const std::exception& e) {
        r.Error = QString::fromStdString(e.what());
        return r;
    }
    r.Correcto = true;
    // The redundant copy is a bonus: its failure leaves the backup good.
    if (comando.Opcion == OpcionRedundante && !MismaRuta(r.Ruta, porDefecto))
        GuardarFicheroAtomico(porDefecto, archivo);
    return r;
}

TRestauracion Restaurar(const TEntornoBackup& entorno, const TComandoBackup& comando,
                        const QString& version, const TEventosCopia& eventos, QString* error) {
    auto Fallo = [error](const QString& texto) {
        if (error)
            *error = texto;
        return TRestauracion::Fallo;
    };
    TZipFile zip;
    try {
        zip.LoadFromFile(PathToDir(comando.Destino));
    } catch (const std::exception& e) {
        return Fallo(QString::fromStdString(e.what()));
    }
    // Only these fixed names are accepted, and each goes to a path of our own: no entry name
    // ever becomes a path.
    if (zip.GetCount() < 3 || zip.GetName(0) != EntradaDatos || zip.GetName(1) != EntradaIni ||
        zip.GetName(2) != EntradaLog) {
        Avisar(eventos, MsgFaltanFicheros);
        return TRestauracion::Incorrecta;
    }
    if (zip.GetCount() < 4 || zip.GetName(3) != EntradaVersion) {
        Avisar(eventos, MsgVersionAnterior);
        return TRestauracion::VersionAnterior;
    }
    try {
        const QString versionCopia = PrimeraLinea(zip.GetUncompressed(3));
        if (versionCopia != version &&
            !(eventos.Preguntar && eventos.Preguntar(MsgVersionDistinta(versionCopia))))
            return TRestauracion::Abortada;

        struct TDestino {
            int Indice;
            QString Ruta;
        };
        std::vector<TDestino> destinos{{0, entorno.FicheroDatos()}};
        if (comando.Opcion == OpcionConfig)
            destinos.push_back({1, entorno.FicheroIni});
        destinos.push_back({2, entorno.FicheroLog});
        // Every entry is inflated and checked first, so a damaged one replaces nothing.
        std::vector<TFicheroNuevo> nuevos;
        for (const TDestino& d : destinos) {
            const QString nombre = zip.GetName(d.Indice);
            const qint64 total = zip.Local(d.Indice).UncompressedSize;
            Progreso(eventos, nombre, 0, total);
            nuevos.push_back({d.Ruta, zip.GetUncompressed(d.Indice), {}});
            Progreso(eventos, nombre, total, total);
        }
        // A journal a crash left beside Data.db belongs to the file being replaced: it is
        // rolled back into that file now, and never left to be applied to the restored one.
        const QString diario = entorno.FicheroDatos() + QStringLiteral("-journal");
        if (QFileInfo::exists(diario))
            DeshacerDiario(entorno);
        bool ajena = false;
        nuevos.front().Comprobar = [&](const QString& preparado) {
            ajena = !EsDataDBDeZentilo(preparado, entorno.DirPrograma);
            return ajena ? MsgDatosAjenos : QString();
        };
        // All the files are replaced together or none is.
        QString motivo;
        if (!GuardarFicherosAtomicos(nuevos, &motivo)) {
            if (!ajena)
                throw std::runtime_error(motivo.toStdString());
            Avisar(eventos, MsgDatosAjenos);
            return TRestauracion::Incorrecta;
        }
        // Left only when the old file could not take it back (damaged): it goes now.
        QFile::remove(diario);
    } catch (const std::exception& e) {
        return Fallo(QString::fromStdString(e.what()));
    }
    return TRestauracion::Correcta;
}

TFinalCopia FinalBackup(bool correcto) {
    if (correcto)
        return {MsgBackupTerminado, false, true};
    return {MsgFalloBackup, true, false};
}

TFinalCopia FinalRestauracion(TRestauracion r) {
    switch (r) {
    case TRestauracion::Correcta:
        return {MsgRestauracionCorrecta, false, true};
    case TRestauracion::Incorrecta:
        return {MsgCopiaIncorrecta, true, true};
    case TRestauracion::VersionAnterior:
        return {MsgCopiaAnterior, true, true};
    case TRestauracion::Abortada:
        return {MsgAbortada, true, true};
    case TRestauracion::Fallo:
        break;
    }
    return {MsgFalloRestauracion, true, false};
}
