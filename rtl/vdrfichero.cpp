/*
 * Keeps the user's files private and whole on disk. A single file is replaced through QSaveFile. A
 * set of files is first written and checked beside its targets under SufijoPreparado, then swapped
 * in by rename, with each old content parked under SufijoAnterior until every file is in place.
 * RecuperarFicherosAtomicos cleans up after a run that stopped during that swap, recognising the
 * same two suffixes, so both routines must agree on them. The remaining helpers split and join CR
 * LF lines, add default extensions, match names without regard to case and move a file aside under
 * a free name.
 */
#include "vdrfichero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

bool HacerPrivado(const QString& ruta) {
    return QFile::setPermissions(ruta, PermisosPrivados);
}

bool CrearCarpetaPrivada(const QString& ruta) {
    if (QFileInfo(ruta).isDir())
        return true;
    // Every folder made here is private from its first instant, the missing parents too.
    QStringList faltan;
    // Walks up from the cleaned absolute path, collecting each level that does not exist yet,
    // outermost first; for /a/b/c with only /a present, faltan becomes [/a/b, /a/b/c]. The loop
    // also stops at the root, whose parent path is itself.
    for (QString c = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()); !QFileInfo::exists(c);) {
        faltan.prepend(c);
        const QString padre = QFileInfo(c).path();
        if (padre == c)
            break;
        c = padre;
    }
    for (const QString& carpeta : faltan) {
        // mkdir with mode 0700 creates the folder with no moment of wider access. A failure is
        // accepted when the folder exists anyway, for instance made by another process in between.
        // setPermissions then sets owner read, write and search, whatever the umask left.
        if (::mkdir(QFile::encodeName(carpeta).constData(), 0700) != 0 &&
            !QFileInfo(carpeta).isDir())
            return false;
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                           QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
    return QFileInfo(ruta).isDir();
}

bool GuardarFicheroAtomico(const QString& ruta, const QByteArray& datos, QString* error) {
    QSaveFile f(ruta);
    // The temporary file takes the mode before any byte is written.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(PermisosPrivados) ||
        f.write(datos) != datos.size() || !f.commit()) {
        // Whichever step failed, the temporary file is dropped, and the target is replaced only by
        // a successful commit.
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

// Opens read-write only to obtain a handle for fsync; ExistingOnly keeps open from creating a
// missing file, which then gives false.
bool SincronizarFichero(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && ::fsync(f.handle()) == 0;
}

namespace {

// Names the set's files take beside their targets while it is being replaced.
const QString SufijoPreparado = QStringLiteral(".zentilo-nuevo");
// RecuperarFicherosAtomicos finds leftovers of an interrupted set by these two suffixes alone.
const QString SufijoAnterior = QStringLiteral(".zentilo-anterior");

bool Renombrar(const QString& origen, const QString& destino) {
    // rename(2) replaces the target in one step, which QFile::rename does not.
    return std::rename(QFile::encodeName(origen).constData(),
                       QFile::encodeName(destino).constData()) == 0;
}

// Writes one prepared file, through the caller's Escribir when set or from Datos otherwise, then
// flushes and fsyncs so the content is on disk before any rename. On failure the partial file is
// removed and error holds the exception text of Escribir when there is one, otherwise a message
// with the device's error string.
bool EscribirPreparado(const QString& ruta, const TFicheroNuevo& nuevo, QString& error) {
    QFile f(ruta);
    // Truncate matters because a prepared file from an earlier failed run may still be lying under
    // this name.
    bool escrito =
        f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.setPermissions(PermisosPrivados);
    QString motivo;
    if (escrito && nuevo.Escribir) {
        try {
            nuevo.Escribir(f);
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
            escrito = false;
        }
    } else if (escrito) {
        escrito = f.write(nuevo.Datos) == nuevo.Datos.size();
    }
    if (!escrito || !f.flush() || ::fsync(f.handle()) != 0) {
        error = !motivo.isEmpty() ? motivo
                                  : QStringLiteral("No se puede escribir el fichero %1: %2")
                                        .arg(ruta, f.errorString());
        f.close();
        QFile::remove(ruta);
        return false;
    }
    f.close();
    return true;
}

} // namespace

// Works in two phases. First every target is checked, and each new content is written and checked
// under ruta + SufijoPreparado; a failure there only removes prepared files, so no target has
// changed. Second, each target is renamed to ruta + SufijoAnterior and its prepared file renamed
// onto it. hechos records the targets already replaced and whether each had an old content, so a
// later failure can undo them.
bool GuardarFicherosAtomicos(const std::vector<TFicheroNuevo>& ficheros, QString* error) {
    QString motivo;
    std::vector<QString> preparados;
    auto Fallo = [&](const QString& texto) {
        for (const QString& p : preparados)
            QFile::remove(p);
        if (error)
            *error = texto;
        return false;
    };
    for (const TFicheroNuevo& f : ficheros) {
        const QFileInfo destino(f.Ruta);
        // A file marked read-only stays as it is, also for a user the system would let write.
        const bool marcadoSoloLectura =
            destino.exists() &&
            !(destino.permissions() &
              (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        // A directory, a file the process cannot write, or one without any write bit refuses the
        // whole set before anything is written.
        if (destino.exists() && (!destino.isFile() || !destino.isWritable() || marcadoSoloLectura))
            return Fallo(QStringLiteral("No se puede escribir el fichero %1.").arg(f.Ruta));
        const QString preparado = f.Ruta + SufijoPreparado;
        if (!EscribirPreparado(preparado, f, motivo))
            return Fallo(motivo);
        // Recorded before Comprobar runs, so a refusal by Comprobar also removes this prepared
        // file.
        preparados.push_back(preparado);
        if (f.Comprobar) {
            // Comprobar sees the prepared path, not the target; any non-empty text it returns
            // becomes the reason for refusing the set.
            motivo = f.Comprobar(preparado);
            if (!motivo.isEmpty())
                return Fallo(motivo);
        }
    }
    // Put in place one by one; each old content waits under another name until all are done.
    struct THecho {
        QString Ruta;
        bool Existia;
    };
    std::vector<THecho> hechos;
    for (size_t i = 0; i < ficheros.size(); ++i) {
        const QString& ruta = ficheros[i].Ruta;
        const QString anterior = ruta + SufijoAnterior;
        const bool existia = QFileInfo::exists(ruta);
        // Clears any file of an earlier run under the set-aside name before this target's old
        // content goes there.
        QFile::remove(anterior);
        // A target that did not exist has nothing to set aside; its prepared file is simply
        // renamed into place.
        bool ok = !existia || Renombrar(ruta, anterior);
        // When the new content cannot be put in place, this target's own old content goes back
        // first; the targets done earlier are undone below.
        if (ok && !Renombrar(preparados[i], ruta)) {
            if (existia)
                Renombrar(anterior, ruta);
            ok = false;
        }
        if (!ok) {
            motivo = QStringLiteral("No se puede reemplazar el fichero %1.").arg(ruta);
            // Undoes in reverse order: a target that had content gets it back from its
            // SufijoAnterior file, and a target that was new is removed. Fallo then removes the
            // prepared files, including those of targets not reached yet.
            for (auto h = hechos.rbegin(); h != hechos.rend(); ++h) {
                if (h->Existia)
                    Renombrar(h->Ruta + SufijoAnterior, h->Ruta);
                else
                    QFile::remove(h->Ruta);
            }
            return Fallo(motivo);
        }
        hechos.push_back({ruta, existia});
    }
    // The set-aside old contents are deleted only after every target has been replaced; a run
    // killed before this leaves them for RecuperarFicherosAtomicos.
    for (const THecho& h : hechos)
        if (h.Existia)
            QFile::remove(h.Ruta + SufijoAnterior);
    return true;
}

// A file is a leftover when its name ends in SufijoAnterior or contains SufijoPreparado anywhere,
// so the -wal and -shm of a prepared database are caught too. For example, a.db.zentilo-anterior
// goes back to a.db when a.db is missing and is deleted otherwise, and a.db.zentilo-nuevo-wal is
// deleted.
QStringList RecuperarFicherosAtomicos(const QString& carpeta, const QDateTime& hasta) {
    QStringList informe;
    if (carpeta.isEmpty())
        return informe;
    const QFileInfoList ficheros =
        QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : ficheros) {
        const QString nombre = f.fileName();
        const bool apartado = nombre.endsWith(SufijoAnterior);
        // A prepared database may have been opened to be checked: its -wal and -shm go too.
        if (!apartado && !nombre.contains(SufijoPreparado))
            continue;
        // A set this run is replacing now (renaming changes the time) is not a leftover.
        if (hasta.isValid() && f.metadataChangeTime() >= hasta)
            continue;
        const QString ruta = f.filePath();
        // Removing the SufijoAnterior suffix gives the target path; a.ini.zentilo-anterior gives
        // a.ini.
        const QString original = ruta.chopped(SufijoAnterior.size());
        // An old content goes back only when its target is missing; an existing target already
        // holds the new file, so the old one is removed.
        if (apartado && !QFileInfo::exists(original)) {
            informe << (Renombrar(ruta, original) ? QStringLiteral("Recuperado ")
                                                  : QStringLiteral("No se puede recuperar ")) +
                           original;
        } else if (!QFile::remove(ruta)) {
            informe << QStringLiteral("No se puede borrar ") + ruta;
        }
    }
    return informe;
}

// split leaves an empty last element after a final LF, and that element is dropped; a CR at the
// end of each line is removed, so CR LF and LF texts read alike. An empty text gives no lines.
QStringList PartirLineas(const QString& texto) {
    QStringList r = texto.split(QLatin1Char('\n'));
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    for (QString& l : r)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return r;
}

QByteArray UnirLineasCrLf(const QStringList& lineas) {
    QByteArray r;
    for (const QString& l : lineas) {
        r += l.toUtf8();
        r += "\r\n";
    }
    return r;
}

// A name that already has a suffix is kept. Otherwise the extension is appended without doubling a
// trailing dot, so "carta" and "carta." both become "carta.txt" for extension "txt".
QString ConExtensionPorDefecto(const QString& ruta, const QString& extension) {
    if (ruta.isEmpty() || !QFileInfo(ruta).suffix().isEmpty())
        return ruta;
    return (ruta.endsWith(QLatin1Char('.')) ? ruta : ruta + QLatin1Char('.')) + extension;
}

// The exact name is tried first, so an entry in the asked case wins over others that differ only
// in case. Otherwise the first entry in QDir's listing order that matches ignoring case is
// returned.
QString BuscarSinMayusculas(const QString& carpeta, const QString& nombre) {
    const QDir dir(carpeta);
    if (dir.exists(nombre))
        return dir.filePath(nombre);
    const QStringList entradas =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entrada : entradas)
        if (entrada.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(entrada);
    return QString();
}

QString RutaLibre(const QString& ruta) {
    if (!QFileInfo::exists(ruta))
        return ruta;
    const QFileInfo info(ruta);
    const QString base = info.dir().filePath(info.completeBaseName());
    const QString extension =
        info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString r =
            base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension;
        if (!QFileInfo::exists(r))
            return r;
    }
}

// Tries a rename first. When that fails, for instance across file systems, the file is copied and
// the source removed afterwards, so it is at destino before it leaves its old place. A failed copy
// leaves the source where it was, and the result then returned is that of the removal.
bool ApartarFichero(const QString& fichero, const QString& carpeta) {
    if (!CrearCarpetaPrivada(carpeta))
        return false;
    const QString destino = RutaLibre(QDir(carpeta).filePath(QFileInfo(fichero).fileName()));
    if (QFile::rename(fichero, destino))
        return HacerPrivado(destino);
    if (!QFile::copy(fichero, destino))
        return false;
    HacerPrivado(destino);
    return QFile::remove(fichero);
}
