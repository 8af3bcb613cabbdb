/*
 * Applies an update package to a program folder. ApplyUpdatePackage resets the messages and
 * failure count and calls ReadUpdatePackage, which checks the package's id, CRC and signature,
 * expands the compressed body into a temporary file, checks that each section's releases chain on
 * from the installed one, and then walks sections and file records to patch, add or delete files
 * under Destino_. Every new file is written under a temporary name, checked by signature and only
 * then renamed into place. When the package asks for undo, Deshacer_ notes each file set aside and
 * each folder created, so RollBackUpdate can put the folder back in reverse order.
 */
#include "UAplicarActualizacion.h"

#include "UCrcActualizacion.h"
#include "UDiferencias.h"
#include "ULH5.h"
#include "vdrfirma.h"
#include "vdrsistema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

namespace {

// Seven characters, matching the seven bytes ReadUpdatePackage reads and compares.
const char* const IdPaquete = "UPDATE1";
// Two whole 12-byte signatures, then size, date and kind.
constexpr int LongitudRegistro = 289;
// 4-byte section length plus two 32-byte length-prefixed release strings: 4 + 32 + 32 = 68.
constexpr int LongitudCabeceraSeccion = 68;

const QString EnUso = QStringLiteral(
    "%1\r\nEl fichero puede estar en uso por otro proceso o puede estar marcado como de solo "
    "lectura.");
const QString MsgLectura = QStringLiteral("Error leyendo modificaciones en fichero\r\n   %1");
const QString MsgCorrupto =
    QStringLiteral("Cambios no válidos. El fichero de actualización puede estar corrupto.");
const QString MsgNoEncontrado = QStringLiteral("Fichero no encontrado.");

// The first byte gives the length, clamped to the bytes present: a 32-byte field whose first byte
// says 40 yields 31 characters.
QString ShortString(const QByteArray& b) {
    const int n = qMin(static_cast<int>(static_cast<quint8>(b.at(0))), b.size() - 1);
    return QString::fromLatin1(b.constData() + 1, n);
}

quint32 U32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

bool LeerU32(QIODevice& d, quint32& valor) {
    char b[4];
    if (d.read(b, 4) != 4)
        return false;
    valor = U32(b);
    return true;
}

// The file system's packed DOS date (high word) and time (low word), local time.
QDateTime FechaDos(quint32 v) {
    // Day in bits 0-4, month in 5-8, years since 1980 in 9-15; time keeps hours in 11-15, minutes
    // in 5-10 and seconds halved in 0-4. A zero month gives an invalid QDate, so the QDateTime is
    // invalid.
    const int fecha = static_cast<int>(v >> 16), hora = static_cast<int>(v & 0xFFFF);
    const QDate d(1980 + (fecha >> 9), (fecha >> 5) & 15, fecha & 31);
    const QTime t((hora >> 11) & 31, (hora >> 5) & 63, (hora & 31) * 2);
    return QDateTime(d, t);
}

void PonerFecha(QFile& f, quint32 fechaDos) {
    const QDateTime fecha = FechaDos(fechaDos);
    // Buffered bytes are flushed first so a later write cannot overwrite the time just set; an
    // invalid date leaves the time untouched.
    f.flush();
    if (fecha.isValid())
        f.setFileTime(fecha, QFileDevice::FileModificationTime);
}

// A temporary file in a folder that deletes itself when freed.
std::unique_ptr<QTemporaryFile> TemporalEn(const QString& carpeta) {
    // carpeta must end in '/', as Destino_ does; the X's become a unique suffix.
    auto f = std::make_unique<QTemporaryFile>(carpeta + QStringLiteral("ActualizacionXXXXXX"));
    if (!f->open())
        throw EDifferenceError(EnUso.arg(f->errorString()));
    return f;
}

// Copies n bytes between devices, reporting them; false on a short read or write.
bool Copiar(QIODevice& origen, QIODevice& destino, qint64 n, TInformeActualizacion& informe) {
    // Copies in chunks of at most 64 KiB; a read of zero before n is used up counts as short.
    QByteArray buffer(65536, '\0');
    while (n > 0) {
        const qint64 leidos = origen.read(buffer.data(), qMin<qint64>(n, buffer.size()));
        if (leidos <= 0 || destino.write(buffer.constData(), leidos) != leidos)
            return false;
        informe.Consumidos(leidos);
        n -= leidos;
    }
    return true;
}

// A release as numbers ("7.3.5" or "7.3.5.3224"); empty when any part is not a number.
QList<int> Numeros(const QString& version) {
    QList<int> r;
    // A blank version splits into one empty part, which fails toInt, so the result is empty;
    // "7.3.x" is empty too.
    for (const QString& parte : version.trimmed().split(QLatin1Char('.'))) {
        bool ok = false;
        const int n = parte.toInt(&ok);
        if (!ok || n < 0)
            return {};
        r << n;
    }
    return r;
}

// Whether release a comes after release b, missing parts being 0.
bool Posterior(const QList<int>& a, const QList<int>& b) {
    // value(i) gives 0 past the end: [7,3,5] against [7,3,5,0] is false, [7,3,5,1] against [7,3,5]
    // is true.
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return a.value(i) > b.value(i);
    return false;
}

// Whether the installed release is the one a section starts from ("7.3.4" names every build
// of 7.3.4).
bool Corresponde(const QList<int>& instalada, const QList<int>& desde) {
    // Installed [7,3,4,3224] matches from [7,3,4] and from [7,3,4,3224], not from [7,3,4,3225]; an
    // empty from never matches.
    return !desde.isEmpty() && desde.size() <= instalada.size() &&
           instalada.mid(0, desde.size()) == desde;
}

bool Existe(const QString& ruta) {
    // exists follows links, so a broken link would read as absent; isSymLink makes it count as
    // present.
    return QFileInfo::exists(ruta) || QFileInfo(ruta).isSymLink();
}

} // namespace

QByteArray LeerClaveActualizaciones(const QString& carpetaPrograma) {
    QFile f(QDir(carpetaPrograma).filePath(QString::fromLatin1(FicheroClaveActualizaciones)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 1024 bytes of hex text; a key of any other length than
    // LongitudClavePublicaFirma gives empty, which ComprobarFirmaFichero refuses.
    const QByteArray clave = QByteArray::fromHex(f.read(1024).trimmed());
    return clave.size() == LongitudClavePublicaFirma ? clave : QByteArray();
}

// The tail is [signed bytes][signature][mark]. Without the mark, fin stays at the whole size and
// the result is empty; with it, fin is where the signature starts.
QByteArray LeerFirmaFichero(QFile& fichero, qint64& fin) {
    const qint64 tamano = fichero.size();
    const qint64 cola = LongitudFirma + LongitudMarcaFirma;
    fin = tamano;
    if (tamano < cola || !fichero.seek(tamano - cola))
        return {};
    const QByteArray final = fichero.read(cola);
    if (!final.endsWith(MarcaFirmaPaquete))
        return {};
    fin = tamano - cola;
    return final.left(LongitudFirma);
}

QString ComprobarFirmaFichero(QFile& fichero, const QByteArray& clave, qint64 fin,
                              const QByteArray& firma) {
    if (clave.isEmpty())
        return QStringLiteral("No se encuentra la clave pública de las actualizaciones (%1). "
                              "Por seguridad no se aplicará ninguna actualización.")
            .arg(QString::fromLatin1(FicheroClaveActualizaciones));
    if (firma.isEmpty())
        return QStringLiteral("La actualización no está firmada. Por seguridad no se aplicará.");
    // The signed range [0, fin) is mapped; a zero fin or a failed map counts as invalid, and a
    // mapping is always released.
    uchar* datos = fin > 0 ? fichero.map(0, fin) : nullptr;
    const bool valida =
        datos && VerificarFirma(clave, reinterpret_cast<const char*>(datos), fin, firma);
    if (datos)
        fichero.unmap(datos);
    if (!valida)
        return QStringLiteral(
            "La firma de la actualización no es válida. Por seguridad no se aplicará.");
    return {};
}

TAplicadorActualizacion::TAplicadorActualizacion(const QString& carpetaDestino,
                                                 QByteArray clavePublica,
                                                 TInformeActualizacion* informe)
    : Destino_(QDir::cleanPath(QDir(carpetaDestino).absolutePath()) + QLatin1Char('/')),
      Clave_(std::move(clavePublica)), Informe_(informe ? informe : &InformeMudo_) {}

TAplicadorActualizacion::~TAplicadorActualizacion() = default;

void TAplicadorActualizacion::Listar(const QString& linea) {
    Mensajes_ << linea;
    Informe_->Mensaje(linea);
}

bool TAplicadorActualizacion::ApplyUpdatePackage(const QString& paquete) {
    Mensajes_.clear();
    Fallos_ = 0;
    Informe_->Ocupado(true);
    bool aplicado = false;
    try {
        ReadUpdatePackage(paquete);
        // True only when no record failed; harmless errors are not counted in Fallos_.
        aplicado = Fallos_ == 0;
    } catch (const EErrorActualizacion& e) {
        Listar(QStringLiteral("Actualizaciones no aplicadas.\r\n%1").arg(e.Mensaje));
    } catch (const std::exception& e) {
        Listar(QStringLiteral("Actualizaciones no aplicadas.\r\n%1")
                   .arg(QString::fromLocal8Bit(e.what())));
    }
    // Reset on every path so one package's undo list never reaches the next call.
    Deshacer_.reset();
    Informe_->Ocupado(false);
    // Guarantees the caller at least one message.
    if (Mensajes_.isEmpty())
        Listar(QStringLiteral("No hay mensajes."));
    return aplicado;
}

void TAplicadorActualizacion::ReadUpdatePackage(const QString& ruta) {
    if (!QFileInfo(ruta).isFile())
        throw EUpdateFileError(QStringLiteral("No se encuentra la actualización.  %1").arg(ruta));
    Paquete_ = ruta;
    QFile paquete(ruta);
    if (!paquete.open(QIODevice::ReadOnly))
        throw EUpdateFileError(MsgLectura.arg(ruta));
    // Layout: 7-byte id, 4-byte CRC at 7, 6-byte header at 11 (undo flag, alternate-name flag,
    // 4-byte body size), compressed body from 17 up to fin.
    const QByteArray id = paquete.read(7);
    if (id.size() != 7)
        throw EUpdateFileError(MsgLectura.arg(ruta));
    if (id != IdPaquete)
        throw EUpdateFileError(
            QStringLiteral("El fichero\r\n   %1\r\nNo es un fichero de actualización soportado "
                           "por esta versión.\r\nID encontrada \"%2\", necesaria \"%3\".")
                .arg(ruta, QString::fromLatin1(id), QString::fromLatin1(IdPaquete)));

    // A signed package carries its signature and mark after the bytes it signs.
    qint64 fin = paquete.size();
    // Only a file long enough for the header plus a signature and mark is searched for a mark.
    const QByteArray firma = paquete.size() >= 17 + LongitudFirma + LongitudMarcaFirma
                                 ? LeerFirmaFichero(paquete, fin)
                                 : QByteArray();

    quint32 crc = 0;
    if (!paquete.seek(7) || !LeerU32(paquete, crc))
        throw EUpdateFileError(MsgLectura.arg(ruta));
    quint32 calculado = 0;
    try {
        // Read with the device just past the stored CRC and stopped at fin, so the signature tail
        // stays out of the sum.
        calculado = StreamCRC32(paquete, fin);
    } catch (const std::exception&) {
        throw EUpdateFileError(MsgLectura.arg(ruta));
    }
    // The CRC is checked before the signature, so a damaged file is reported as corrupt rather
    // than as badly signed.
    if (calculado != crc)
        throw EUpdateFileError(MsgCorrupto);

    // Downloaded code is applied only when its publisher's signature verifies.
    const QString motivo = ComprobarFirmaFichero(paquete, Clave_, fin, firma);
    if (!motivo.isEmpty())
        throw EUpdateFileError(motivo);

    char cabecera[6];
    if (!paquete.seek(11) || paquete.read(cabecera, 6) != 6)
        throw EUpdateFileError(MsgLectura.arg(ruta));
    const bool conDeshacer = cabecera[0] != 0;
    NombreAlterno_ = cabecera[1] != 0;
    const qint64 tamanoCuerpo = U32(cabecera + 2);

    std::unique_ptr<QTemporaryFile> cuerpo;
    try {
        cuerpo = TemporalEn(Destino_);
    } catch (const EDifferenceError& e) {
        throw EUpdateFileError(e.Mensaje);
    }
    // The body is expanded from the package's bytes up to fin into a temporary file inside the
    // program folder.
    if (!ExpandirLH5(paquete, fin, *cuerpo, tamanoCuerpo))
        throw EUpdateFileError(MsgCorrupto);
    cuerpo->seek(0);
    paquete.close();
    // Every section's releases are checked before any file is touched, so a bad later section
    // refuses the whole package with no change made.
    ComprobarVersiones(*cuerpo);
    cuerpo->seek(0);
    // Without the flag, MoveAsideForUndo deletes replaced files outright and nothing can be rolled
    // back.
    if (conDeshacer)
        Deshacer_.emplace();
    Informe_->TotalGeneral(tamanoCuerpo);

    try {
        AplicarSecciones(*cuerpo);
    } catch (const EUpdateFileError&) {
        throw;
    } catch (const std::exception&) {
        // Whatever ends the application halfway, the program folder goes back as it was.
        if (Deshacer_)
            RollBackUpdate();
        throw;
    }

    if (Deshacer_) {
        // On success the originals set aside are deleted; folder entries have no Apartado and are
        // skipped. WriteOwner is added so a read-only original can be removed.
        for (const TUndoUpdateInfo& e : *Deshacer_) {
            if (e.Apartado.isEmpty())
                continue;
            QFile::setPermissions(e.Apartado,
                                  QFile::permissions(e.Apartado) | QFileDevice::WriteOwner);
            QFile::remove(e.Apartado);
        }
    }
}

void TAplicadorActualizacion::ComprobarVersiones(QIODevice& cuerpo) const {
    // A signed package stays signed for ever: an old one served again must not take the
    // program back to a release with its old faults. Each section must start from the
    // release in place (the installed one, then the previous section's) and lead past it.
    const QString instalada =
        GetFileVersion(Destino_ + QStringLiteral("Zentilo"), QStringLiteral("%d.%d.%d.%d"));
    QList<int> actual = Numeros(instalada);
    if (actual.isEmpty())
        throw EUpdateFileError(
            QStringLiteral("No se puede leer la versión instalada en\r\n   %1\r\nPor seguridad "
                           "no se aplicará la actualización.")
                .arg(Destino_));
    QString nombreActual = instalada;
    while (cuerpo.pos() < cuerpo.size()) {
        const qint64 inicio = cuerpo.pos();
        const QByteArray cabecera = cuerpo.read(LongitudCabeceraSeccion);
        if (cabecera.size() != LongitudCabeceraSeccion)
            throw EUpdateFileError(MsgLectura.arg(Paquete_));
        const quint32 longitud = U32(cabecera.constData());
        if (longitud < LongitudCabeceraSeccion)
            throw EUpdateFileError(MsgCorrupto);
        const QString desde = ShortString(cabecera.mid(4, 32));
        const QString hasta = ShortString(cabecera.mid(36, 32));
        // Sections chain: with 7.3.4.3224 installed, a section 7.3.4 to 7.3.5 may be followed only
        // by one starting from 7.3.5.
        if (!Corresponde(actual, Numeros(desde)))
            throw EUpdateFileError(
                QStringLiteral("La actualización es para la versión \"%1\" y la instalada es "
                               "la \"%2\". No se aplicará.")
                    .arg(desde, nombreActual));
        const QList<int> nueva = Numeros(hasta);
        if (nueva.isEmpty() || !Posterior(nueva, actual))
            throw EUpdateFileError(
                QStringLiteral("La actualización lleva a la versión \"%1\", que no es posterior "
                               "a la instalada (\"%2\"). No se aplicará una versión anterior.")
                    .arg(hasta, nombreActual));
        actual = nueva;
        nombreActual = hasta;
        // The next section starts at this one's start plus its own length; a seek that fails ends
        // the walk.
        if (!cuerpo.seek(inicio + longitud))
            break;
    }
}

void TAplicadorActualizacion::AplicarSecciones(QIODevice& cuerpo) {
    const QString lectura = MsgLectura.arg(Paquete_);
    while (cuerpo.pos() < cuerpo.size()) {
        const qint64 inicio = cuerpo.pos();
        const QByteArray cabecera = cuerpo.read(LongitudCabeceraSeccion);
        if (cabecera.size() != LongitudCabeceraSeccion)
            throw EUpdateFileError(lectura);
        // A stored length under 68 would put the section's end inside its own header.
        const qint64 finSeccion = inicio + U32(cabecera.constData());
        if (finSeccion < inicio + LongitudCabeceraSeccion)
            throw EUpdateFileError(MsgCorrupto);
        const QString desde = ShortString(cabecera.mid(4, 32));
        const QString hasta = ShortString(cabecera.mid(36, 32));
        // Records are read until the section's end or the body's end, whichever comes first.
        while (cuerpo.pos() < finSeccion && cuerpo.pos() < cuerpo.size()) {
            const QByteArray b = cuerpo.read(LongitudRegistro);
            TRegistroFichero r;
            QString destino;
            try {
                if (b.size() != LongitudRegistro)
                    throw EDifferenceError(lectura);
                r.Ruta = ShortString(b.left(256));
                r.FirmaAntes = b.mid(256, 12);
                r.FirmaDespues = b.mid(268, 12);
                r.Tamano = U32(b.constData() + 280);
                r.FechaDos = U32(b.constData() + 284);
                r.Tipo = static_cast<quint8>(b.at(288));
                destino = Destino_ + r.Ruta;
                // -1 means the end of this record's data is not known yet; callees set it as soon
                // as they know, so a failure can still skip the right bytes.
                FinDatos_ = -1;
                ApplyFileRecord(r, desde, hasta, cuerpo);
            } catch (const EDifferenceError& e) {
                Listar(QStringLiteral("Sin procesar fichero: %1\r\n   %2\r\n")
                           .arg(destino, e.Mensaje));
                // A short record leaves nothing usable, so reading jumps to the body's end.
                if (b.size() != LongitudRegistro)
                    FinDatos_ = cuerpo.size();
                // Harmless errors, such as deleting a file that is absent, are listed only. Any
                // other failure is counted and, with undo, rolls back and aborts with an empty
                // detail under ApplyUpdatePackage's heading.
                if (!dynamic_cast<const EHarmlessDifferenceError*>(&e)) {
                    ++Fallos_;
                    if (Deshacer_) {
                        RollBackUpdate();
                        throw EUpdateFileError(QString());
                    }
                }
            }
            // Unknown kinds and patches that failed before their length was read: the block's
            // length prefix is read here to skip it.
            if (FinDatos_ < 0) {
                // A length-prefixed block whose length was not read yet.
                quint32 l = 0;
                FinDatos_ = LeerU32(cuerpo, l) ? cuerpo.pos() + l : cuerpo.size();
            }
            // Clamped so a length past the end cannot seek beyond the body.
            cuerpo.seek(qMin(FinDatos_, cuerpo.size()));
        }
    }
}

QString TAplicadorActualizacion::RutaDestino(const QString& relativa) const {
    // Names that would leave the program folder are refused.
    const QString r = QString(relativa).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList partes = r.split(QLatin1Char('/'));
    const bool absoluta =
        r.startsWith(QLatin1Char('/')) || (r.size() >= 2 && r.at(1) == QLatin1Char(':'));
    const QString fuera =
        QStringLiteral("Nombre de fichero no permitido fuera de la carpeta del programa.");
    if (r.isEmpty() || absoluta || partes.contains(QStringLiteral("..")) ||
        r.endsWith(QLatin1Char('/')))
        throw EDifferenceError(fuera);
    // A symbolic link inside the folder must not carry a write outside it: the deepest part of
    // the path that exists, its links resolved, must still lie in the folder (a broken link
    // resolves to nothing and is refused).
    const QString base = QFileInfo(Destino_).canonicalFilePath();
    QString existente = Destino_ + r;
    // Climbs to the deepest existing ancestor; if "plugins" is a link to a folder outside,
    // "plugins/a.dll" resolves outside the base and is refused.
    while (!Existe(existente) && existente.size() > Destino_.size())
        existente = QFileInfo(existente).path();
    const QString real = QFileInfo(existente).canonicalFilePath();
    if (base.isEmpty() || real.isEmpty() ||
        (real != base && !real.startsWith(base + QLatin1Char('/'))))
        throw EDifferenceError(fuera);
    return Destino_ + r;
}

void TAplicadorActualizacion::ApplyFileRecord(const TRegistroFichero& r, const QString& desde,
                                              const QString& hasta, QIODevice& cuerpo) {
    const qint64 inicio = cuerpo.pos();
    // Kinds: 1 patch, 2 add, 3 delete, 4 delete then add. Kinds 2 and 4 carry r.Tamano bytes; kind
    // 3 carries none; a patch's extent is known only once its length is read.
    const bool conDatos = r.Tipo == 2 || r.Tipo == 4;
    if (conDatos)
        FinDatos_ = inicio + r.Tamano;
    else if (r.Tipo == 3)
        FinDatos_ = inicio;
    // Checked after FinDatos_ is set, so a refused name still lets the caller skip this record's
    // data.
    const QString destino = RutaDestino(r.Ruta);
    Informe_->FicheroActual(destino);
    switch (r.Tipo) {
    case 1:
        ApplyPatchRecord(r, destino, desde, hasta, cuerpo);
        break;
    case 2:
        AddFileRecord(r, destino, cuerpo);
        break;
    case 3:
        DeleteFileRecord(destino, cuerpo);
        break;
    case 4:
        try {
            DeleteFileRecord(destino, cuerpo);
        } catch (const EHarmlessDifferenceError&) {
            // A missing file stops the add too; DeleteFileRecord had set the end to the record's
            // start, so it is moved past the data before rethrowing.
            FinDatos_ = inicio + r.Tamano;
            throw;
        }
        AddFileRecord(r, destino, cuerpo);
        break;
    default:
        // Unknown kind: -1 makes the caller read and skip a length-prefixed block.
        FinDatos_ = -1;
        break;
    }
}

void TAplicadorActualizacion::ApplyPatchRecord(const TRegistroFichero& r, const QString& destino,
                                               const QString& desde, const QString& hasta,
                                               QIODevice& cuerpo) {
    if (!QFileInfo(destino).isFile())
        throw EDifferenceError(MsgNoEncontrado);
    QByteArray firma;
    QFile viejo(destino);
    QString temporal;
    QFile nuevo;
    try {
        firma = FileSignature(destino);
        if (!viejo.open(QIODevice::ReadOnly))
            throw EDifferenceError(EnUso.arg(viejo.errorString()));
        temporal = TemporaryFileName();
        nuevo.setFileName(temporal);
        if (!nuevo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EDifferenceError(EnUso.arg(nuevo.errorString()));
    } catch (const EDifferenceError&) {
        throw;
    } catch (const std::exception& e) {
        throw EDifferenceError(EnUso.arg(QString::fromLocal8Bit(e.what())));
    }
    bool hecho = false;
    // Removes the unfinished output on every exit before hecho is set, including the throws below.
    struct TLimpieza {
        QFile& f;
        bool& hecho;
        ~TLimpieza() {
            if (!hecho) {
                f.close();
                f.remove();
            }
        }
    } limpieza{nuevo, hecho};

    // Checked before FirmaAntes so an already patched file gets its own message; both still count
    // as failures.
    if (firma == r.FirmaDespues)
        throw EDifferenceError(
            QStringLiteral("Fichero ya actualizado a la versión \"%1\"").arg(hasta));
    if (firma != r.FirmaAntes)
        throw EDifferenceError(
            QStringLiteral("El fichero no corresponde a la versión \"%1\"").arg(desde));

    // Patch data is a 4-byte length l, then l - 4 bytes of differences and their 4-byte CRC: l =
    // 1004 gives 1000 bytes plus the CRC.
    quint32 l = 0;
    if (!LeerU32(cuerpo, l))
        throw EDifferenceError(MsgCorrupto);
    // Set right after the length so any later failure still skips the whole block.
    FinDatos_ = cuerpo.pos() + l;
    Informe_->TotalActual(l);
    if (l < 4 || FinDatos_ > cuerpo.size())
        throw EDifferenceError(MsgCorrupto);
    auto diferencias = TemporalEn(Destino_);
    quint32 crc = 0;
    // The copy reports to InformeMudo_; progress is counted once, while ApplyDiff runs.
    if (!Copiar(cuerpo, *diferencias, l - 4, InformeMudo_) || !LeerU32(cuerpo, crc))
        throw EDifferenceError(MsgCorrupto);
    diferencias->seek(0);
    if (StreamCRC32(*diferencias) != crc)
        throw EDifferenceError(MsgCorrupto);
    try {
        ApplyDiff(*diferencias, viejo, nuevo, [this](qint64 n) { Informe_->Consumidos(n); });
    } catch (const std::exception&) {
        throw EDifferenceError(QStringLiteral("Error aplicando cambios."));
    }
    // The date is set before close, since the time is written through the open file.
    PonerFecha(nuevo, r.FechaDos);
    nuevo.close();
    viejo.close();
    // Frees the differences' temporary file, which deletes it.
    diferencias.reset();

    QByteArray firmaNueva;
    try {
        firmaNueva = FileSignature(temporal);
    } catch (const std::exception& e) {
        throw EDifferenceError(EnUso.arg(QString::fromLocal8Bit(e.what())));
    }
    // The rebuilt file must carry the after-signature before anything is replaced.
    if (firmaNueva != r.FirmaDespues)
        throw EDifferenceError(
            QStringLiteral("El fichero de actualización no tiene un CRC válido."));
    // The old file is moved aside or deleted first, because QFile::rename does not overwrite an
    // existing file.
    TUndoUpdateInfo* entrada = MoveAsideForUndo(destino);
    Reemplazar(temporal, destino, entrada);
    hecho = true;
    Listar(QStringLiteral("Actualizado: %1").arg(destino));
}

void TAplicadorActualizacion::Reemplazar(const QString& temporal, const QString& destino,
                                         TUndoUpdateInfo* entrada) {
    QString final = destino;
    if (!QFile::rename(temporal, destino)) {
        const QFileInfo fi(destino);
        const QString alterno = fi.path() + QStringLiteral("/New_") + fi.fileName();
        // The "New_" name is tried only when the package header allows it; the temporary file is
        // removed when both renames fail.
        if (!NombreAlterno_ || !QFile::rename(temporal, alterno)) {
            QFile::remove(temporal);
            throw EDifferenceError(QStringLiteral(
                "No es posible reemplazar el fichero. El fichero puede estar marcado como de "
                "solo lectura. En tal caso, cambie el atributo e intentelo de nuevo."));
        }
        final = alterno;
        Listar(QStringLiteral("El archivo actualizado\r\n   %1\r\ndió como nuevo, porque el "
                              "nombre temporal parece estar en uso:\r\n   %2\r\n")
                   .arg(destino, alterno));
    }
    // Notes the name actually written, so a roll-back removes the "New_" file when that was used.
    if (entrada)
        entrada->Escrito = final;
}

void TAplicadorActualizacion::AddFileRecord(const TRegistroFichero& r, const QString& destino,
                                            QIODevice& cuerpo) {
    // Missing folders are created, and noted for undo, before the file is written.
    ForceTargetDirectories(QFileInfo(destino).path() + QLatin1Char('/'));
    FinDatos_ = cuerpo.pos() + r.Tamano;
    Informe_->TotalActual(r.Tamano);
    const QString temporal = TemporaryFileName();
    QFile nuevo(temporal);
    QByteArray firma;
    try {
        if (!nuevo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EDifferenceError(EnUso.arg(nuevo.errorString()));
        if (!Copiar(cuerpo, nuevo, r.Tamano, *Informe_))
            throw EDifferenceError(EnUso.arg(MsgLectura.arg(destino)));
        PonerFecha(nuevo, r.FechaDos);
        nuevo.close();
        firma = FileSignature(temporal);
    } catch (const std::exception& e) {
        nuevo.close();
        nuevo.remove();
        if (const auto* d = dynamic_cast<const EDifferenceError*>(&e))
            throw *d;
        throw EDifferenceError(EnUso.arg(QString::fromLocal8Bit(e.what())));
    }
    if (firma != r.FirmaDespues) {
        nuevo.remove();
        throw EDifferenceError(QStringLiteral("Fichero añadido tiene un CRC no válido."));
    }
    TUndoUpdateInfo* entrada;
    try {
        entrada = MoveAsideForUndo(destino);
    } catch (...) {
        nuevo.remove();
        throw;
    }
    Reemplazar(temporal, destino, entrada);
    Listar(QStringLiteral("Añadido: %1").arg(destino));
}

void TAplicadorActualizacion::DeleteFileRecord(const QString& destino, QIODevice& cuerpo) {
    // Deletion records carry no data, so the next record starts here.
    FinDatos_ = cuerpo.pos();
    if (!Existe(destino))
        throw EHarmlessDifferenceError(MsgNoEncontrado);
    // With undo this is a rename aside, deleted for good only after the whole package succeeds.
    MoveAsideForUndo(destino);
    Listar(QStringLiteral("Borrado: %1").arg(destino));
}

TUndoUpdateInfo* TAplicadorActualizacion::MoveAsideForUndo(const QString& ruta) {
    const QString noBorrado = QStringLiteral(
        "No es posible borrar el fichero antiguo. El fichero puede estar marcado como de solo "
        "lectura. En tal caso, cambie el atributo e intentelo de nuevo.");
    const bool existe = Existe(ruta);
    if (!Deshacer_) {
        if (existe && !QFile::remove(ruta))
            throw EDifferenceError(noBorrado);
        return nullptr;
    }
    // Entries hold the path, the name it was set aside under and the name written, which
    // Reemplazar may change; an absent file gets no Apartado.
    TUndoUpdateInfo e{ruta, QString(), ruta};
    if (existe) {
        e.Apartado = TemporaryFileName();
        if (!QFile::rename(ruta, e.Apartado))
            throw EDifferenceError(noBorrado);
    }
    // Only once the old file is safe aside, so a roll-back never deletes an original.
    Deshacer_->append(e);
    return &Deshacer_->last();
}

// A unique name is reserved, then the file is removed, so only the name is returned and nothing
// exists under it.
QString TAplicadorActualizacion::TemporaryFileName() const {
    QTemporaryFile f(Destino_ + QStringLiteral("UpdateXXXXXX"));
    if (!f.open())
        throw EDifferenceError(
            QStringLiteral("No es posible crear un nombre temporal al fichero."));
    const QString nombre = f.fileName();
    f.close();
    f.remove();
    return nombre;
}

void TAplicadorActualizacion::ForceTargetDirectories(const QString& carpeta) {
    // Only the folders below the program folder can be missing.
    const QString relativa = carpeta.mid(Destino_.size());
    QString ruta = Destino_;
    for (const QString& parte : relativa.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        ruta += parte + QLatin1Char('/');
        const QString sinBarra = ruta.chopped(1);
        if (QFileInfo(sinBarra).isDir())
            continue;
        // Noted only once created: a roll-back must never remove what stood there before.
        if (!QDir().mkdir(sinBarra) || !QFileInfo(sinBarra).isDir())
            throw EErrorActualizacion(
                QStringLiteral("No es posible crear el directorio:\r\n   %1").arg(ruta));
        if (Deshacer_)
            Deshacer_->append({sinBarra, QString(), sinBarra});
    }
}

void TAplicadorActualizacion::RollBackUpdate() {
    Listar(QStringLiteral("Descartando cambios."));
    // Latest first, so files in a created folder are removed before the folder; rmdir only removes
    // an empty folder, and a link to a folder is removed as a file.
    for (qsizetype i = Deshacer_->size() - 1; i >= 0; --i) {
        const TUndoUpdateInfo& e = Deshacer_->at(i);
        const QFileInfo fi(e.Escrito);
        if (fi.isDir() && !fi.isSymLink()) {
            if (!QDir().rmdir(e.Escrito))
                Listar(QStringLiteral("No es posible borrar el directorio creado\r\n   %1")
                           .arg(e.Escrito));
        } else if (Existe(e.Escrito) && !QFile::remove(e.Escrito)) {
            Listar(QStringLiteral("No es posible borrar la versión cambiada del fichero\r\n   %1")
                       .arg(e.Escrito));
        }
        // Each original goes back under its own path once the written file is gone.
        if (!e.Apartado.isEmpty() && !QFile::rename(e.Apartado, e.Ruta))
            Listar(QStringLiteral("No es posible restaurar el fichero original\r\n   %1\r\nel "
                                  "cual ha sido temporalmente renombrado\r\n   %2")
                       .arg(e.Ruta, e.Apartado));
    }
    // Emptied so nothing is undone twice or deleted by the success path.
    Deshacer_->clear();
}
