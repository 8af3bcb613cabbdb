#include "BackupArchivo.h"

#include "Constantes.h"
#include "vdbclaves.h"
#include "vdbcomprobacion.h"
#include "vdbdatabase.h"
#include "vdrcarpetas.h"
#include "vdrcodif.h"
#include "vdrfichero.h"
#include "vdrini.h"
#include "vdrlog.h"
#include "vdrzip.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>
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

TProgresoZip ProgresoDe(const TEventosCopia& ev, const QString& entrada) {
    return
        [&ev, entrada](qint64 posicion, qint64 total) { Progreso(ev, entrada, posicion, total); };
}

// The entry streams from its source into the archive: no whole file is ever held.
void Anadir(TZipEscritor& zip, const QString& entrada, QIODevice& origen, const TEventosCopia& ev) {
    if (ev.ElementoAnadido)
        ev.ElementoAnadido(entrada);
    zip.Anadir(entrada, AtributoArchivo, origen, ProgresoDe(ev, entrada));
}

void Anadir(TZipEscritor& zip, const QString& entrada, const QString& ruta,
            const TEventosCopia& ev) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("No se puede leer %1: %2").arg(ruta, f.errorString()).toStdString());
    Anadir(zip, entrada, f, ev);
}

// Opening Data.db read-write rolls its hot journal back, as SQLite does, and a checkpoint
// moves its write-ahead log into it; a file that cannot be opened keeps them. False then.
bool Asentar(const TEntornoBackup& e) {
    try {
        TVDBDatabase::Asentar(e.FicheroDatos(), ClaveBaseDatos(TClaveBD::BDUS, e.DirPrograma));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ConLog(const TEntornoBackup& e) {
    return QFileInfo::exists(e.FicheroDatos() + QStringLiteral("-wal"));
}

// The version line is a few bytes, a settings file a few kilobytes: a larger entry is not one
// of ours, and is never inflated into memory.
constexpr qint64 MaxBytesVersion = 64;
constexpr qint64 MaxBytesIni = 1024 * 1024;

// Keeps only the last bytes written to it (at most twice the limit meanwhile): the log's part
// that the program ever reads.
class TCola : public QIODevice {
public:
    explicit TCola(qint64 limite) : limite_(limite) { open(QIODevice::WriteOnly); }
    // From the first whole line when the beginning was dropped.
    QByteArray Datos() const {
        if (!cortada_ && datos_.size() <= limite_)
            return datos_;
        QByteArray r = datos_.right(limite_);
        r.remove(0, r.indexOf('\n') + 1);
        return r;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* datos, qint64 n) override {
        datos_.append(datos, n);
        if (datos_.size() > 2 * limite_) {
            datos_.remove(0, datos_.size() - limite_);
            cortada_ = true;
        }
        return n;
    }

private:
    qint64 limite_;
    QByteArray datos_;
    bool cortada_ = false;
};

QString PrimeraLinea(const QByteArray& datos) {
    const QStringList lineas = PartirLineas(QString::fromUtf8(datos));
    return lineas.value(0).trimmed();
}

// The archive's settings file, naming the data folder the restored Data.db is written to: the
// folder it named when the archive was made may be another one now, or gone.
void EscribirIniRestaurado(const TZipLector& zip, const TEntornoBackup& entorno, QIODevice& destino,
                           const TProgresoZip& progreso) {
    QByteArray datos;
    {
        QBuffer b(&datos);
        b.open(QIODevice::WriteOnly);
        zip.Extraer(1, b, progreso);
    }
    const QString seccion = QStringLiteral("Inicio"), clave = QStringLiteral("Base Datos");
    TvdrIniFile ini;
    ini.SetStrings(PartirLineas(DecodificarTexto(datos)));
    // Greetings go out by themselves, to the server and with the file the settings name: an
    // archive's settings may come from anyone, so the user turns them on again in the
    // settings, where both are shown.
    const QString cumple = QStringLiteral("Cumple"), felicitar = QStringLiteral("Felicitar");
    const bool felicita = ini.ReadBool(cumple, felicitar, false);
    if (felicita)
        ini.WriteString(cumple, felicitar, QStringLiteral("0"));
    if (felicita || DirToPath(ini.ReadString(seccion, clave, QString())) != entorno.DirDatos) {
        ini.WriteString(seccion, clave, entorno.DirDatos);
        QStringList lineas;
        ini.GetStrings(lineas);
        datos = UnirLineasCrLf(lineas);
    }
    if (destino.write(datos) != datos.size())
        throw std::runtime_error(
            QStringLiteral("No se puede escribir %1.").arg(entorno.FicheroIni).toStdString());
}

} // namespace

bool EsDataDBDeZentilo(const QString& ruta, const QString& dirPrograma, const QString& actual) {
    try {
        const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, dirPrograma);
        // A copy of this version has at least every table the installed data has.
        const QStringList tablas =
            actual.isEmpty() ? QStringList() : TablasDeBaseDatos(actual, clave);
        return ComprobarBaseDatos(ruta, clave, VersionBDUS, tablas).isEmpty();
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
        CrearCarpetaPrivada(entorno.DirBackups());
        r.Ruta = porDefecto;
    }
    // Written under another name and put in place whole: a failure leaves no half archive.
    QSaveFile archivo(r.Ruta);
    try {
        // An archive holds the user's data: theirs alone.
        if (!archivo.open(QIODevice::WriteOnly) || !archivo.setPermissions(PermisosPrivados))
            throw std::runtime_error(archivo.errorString().toStdString());
        // Commits still in the write-ahead log belong in the copy.
        if (ConLog(entorno) && !Asentar(entorno))
            throw std::runtime_error(
                QStringLiteral("No se puede completar %1 con su registro de escritura.")
                    .arg(entorno.FicheroDatos())
                    .toStdString());
        TZipEscritor zip(archivo);
        Anadir(zip, EntradaDatos, entorno.FicheroDatos(), eventos);
        Anadir(zip, EntradaIni, entorno.FicheroIni, eventos);
        Anadir(zip, EntradaLog, entorno.FicheroLog, eventos);
        if (!version.isEmpty()) {
            QByteArray linea = (version + QStringLiteral("\r\n")).toUtf8();
            QBuffer b(&linea);
            b.open(QIODevice::ReadOnly);
            Anadir(zip, EntradaVersion, b, eventos);
        }
        zip.Terminar();
        if (!archivo.commit())
            throw std::runtime_error(archivo.errorString().toStdString());
    } catch (const std::exception& e) {
        archivo.cancelWriting();
        r.Error = QString::fromStdString(e.what());
        return r;
    }
    r.Correcto = true;
    // The redundant copy is a bonus: its failure leaves the backup good. Judged by identity:
    // the Backups folder reached through a link is the same file, which the copy would delete
    // to make room for itself.
    if (comando.Opcion == OpcionRedundante &&
        RelacionRutas(r.Ruta, porDefecto) != TRelacionRutas::Misma) {
        QFile::remove(porDefecto);
        QFile::copy(r.Ruta, porDefecto);
    }
    return r;
}

TRestauracion Restaurar(const TEntornoBackup& entorno, const TComandoBackup& comando,
                        const QString& version, const TEventosCopia& eventos, QString* error) {
    auto Fallo = [error](const QString& texto) {
        if (error)
            *error = texto;
        return TRestauracion::Fallo;
    };
    // Entries are read from the file as they are restored: no whole archive in memory.
    QFile archivo(PathToDir(comando.Destino));
    if (!archivo.open(QIODevice::ReadOnly))
        return Fallo(QStringLiteral("No se puede abrir \"%1\".").arg(archivo.fileName()));
    std::optional<TZipLector> leido;
    try {
        leido.emplace(archivo);
    } catch (const std::exception& e) {
        return Fallo(QString::fromStdString(e.what()));
    }
    const TZipLector& zip = *leido;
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
    if (zip.Local(3).UncompressedSize > MaxBytesVersion ||
        (comando.Opcion == OpcionConfig && zip.Local(1).UncompressedSize > MaxBytesIni)) {
        Avisar(eventos, MsgEntradasNoValidas);
        return TRestauracion::Incorrecta;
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
        // Every entry is extracted beside its target and checked before any target is
        // replaced, so a damaged one replaces nothing.
        std::vector<TFicheroNuevo> nuevos;
        for (const TDestino& d : destinos) {
            TFicheroNuevo n;
            n.Ruta = d.Ruta;
            n.Escribir = [&zip, &eventos, &entorno, d](QIODevice& destino) {
                if (d.Indice == 1) {
                    EscribirIniRestaurado(zip, entorno, destino, ProgresoDe(eventos, EntradaIni));
                    return;
                }
                if (d.Indice == 2) {
                    // A swollen log comes back as the part the program reads of it.
                    TCola cola(MaxBytesLog);
                    zip.Extraer(2, cola, ProgresoDe(eventos, EntradaLog));
                    const QByteArray datos = cola.Datos();
                    if (destino.write(datos) != datos.size())
                        throw std::runtime_error(QStringLiteral("No se puede escribir %1.")
                                                     .arg(entorno.FicheroLog)
                                                     .toStdString());
                    return;
                }
                zip.Extraer(d.Indice, destino, ProgresoDe(eventos, zip.GetName(d.Indice)));
            };
            nuevos.push_back(std::move(n));
        }
        // A journal or write-ahead log a crash left beside Data.db belongs to the file being
        // replaced: it goes into that file now, and is never left to be applied to the
        // restored one.
        if (QFileInfo::exists(entorno.FicheroDatos() + QStringLiteral("-journal")) ||
            ConLog(entorno))
            Asentar(entorno);
        bool ajena = false;
        nuevos.front().Comprobar = [&](const QString& preparado) {
            ajena = !EsDataDBDeZentilo(preparado, entorno.DirPrograma, entorno.FicheroDatos());
            // A file in write-ahead-log mode, opened read-only, leaves its index files
            // beside the prepared name; nobody else has that file open.
            TVDBDatabase::BorrarAnexos(preparado);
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
        // Left only when the old file could not take them back (damaged): they go now.
        TVDBDatabase::BorrarAnexos(entorno.FicheroDatos());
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
