// Reads an update package (".Update"), checks its CRC and its publisher's signature, and
// applies it file by file to the program folder, with an undo list when the package asks.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

class QFile;
class QIODevice;

// Every failure of the applier carries only a message text.
class EErrorActualizacion : public std::exception {
public:
    explicit EErrorActualizacion(QString mensaje)
        : Mensaje(std::move(mensaje)), Texto(Mensaje.toStdString()) {}
    const char* what() const noexcept override { return Texto.c_str(); }
    QString Mensaje;

private:
    std::string Texto;
};
// The package as a whole is refused or abandoned.
class EUpdateFileError : public EErrorActualizacion {
    using EErrorActualizacion::EErrorActualizacion;
};
// One file record failed.
class EDifferenceError : public EErrorActualizacion {
    using EErrorActualizacion::EErrorActualizacion;
};
// A record failed in a way that does not fail the update.
class EHarmlessDifferenceError : public EDifferenceError {
    using EDifferenceError::EDifferenceError;
};

// The window that shows the application (progress, current file, message list).
class TInformeActualizacion {
public:
    virtual ~TInformeActualizacion() = default;
    virtual void Ocupado(bool) {}
    virtual void Mensaje(const QString&) {}
    virtual void FicheroActual(const QString&) {}
    virtual void TotalGeneral(qint64) {}
    virtual void TotalActual(qint64) {}
    // Bytes consumed since the last report.
    virtual void Consumidos(qint64) {}
};

// The publisher's public key: the file beside the program, 64 hexadecimal digits.
inline constexpr const char* FicheroClaveActualizaciones = "Actualizacion.pub";
// Signed packages end with the 64-byte signature of every byte before it and this mark.
inline constexpr const char* MarcaFirmaPaquete = "ZFIRMA01";
inline constexpr int LongitudMarcaFirma = 8;

// Reads the public key kept in carpetaPrograma; empty when missing or malformed.
QByteArray LeerClaveActualizaciones(const QString& carpetaPrograma);
// The signature a signed file carries at its end (empty when it has none); fin becomes the end
// of the signed bytes.
QByteArray LeerFirmaFichero(QFile& fichero, qint64& fin);
// Why the bytes [0, fin) of the file may not be used (no key, no signature, a signature that
// does not verify); empty when the publisher's signature verifies.
QString ComprobarFirmaFichero(QFile& fichero, const QByteArray& clave, qint64 fin,
                              const QByteArray& firma);

struct TUndoUpdateInfo {
    QString Ruta;     // file or folder the update created or replaced
    QString Apartado; // temporary name of the old file set aside (empty: none)
    QString Escrito;  // name the update finally wrote (differs from Ruta for "New_" copies)
};

struct TRegistroFichero {
    QString Ruta; // relative, as stored
    QByteArray FirmaAntes, FirmaDespues;
    quint32 Tamano = 0;
    quint32 FechaDos = 0;
    quint8 Tipo = 0;
};

class TAplicadorActualizacion {
public:
    // carpetaDestino: the program folder to update; clavePublica: the publisher's key.
    TAplicadorActualizacion(const QString& carpetaDestino, QByteArray clavePublica,
                            TInformeActualizacion* informe = nullptr);
    ~TAplicadorActualizacion();

    // Applies one package and lists what happened; true when every record went through.
    bool ApplyUpdatePackage(const QString& paquete);
    const QStringList& Mensajes() const { return Mensajes_; }
    QString CarpetaDestino() const { return Destino_; }

private:
    void ReadUpdatePackage(const QString& paquete);
    void ComprobarVersiones(QIODevice& cuerpo) const;
    void AplicarSecciones(QIODevice& cuerpo);
    void ApplyFileRecord(const TRegistroFichero& r, const QString& desde, const QString& hasta,
                         QIODevice& cuerpo);
    void ApplyPatchRecord(const TRegistroFichero& r, const QString& destino, const QString& desde,
                          const QString& hasta, QIODevice& cuerpo);
    void AddFileRecord(const TRegistroFichero& r, const QString& destino, QIODevice& cuerpo);
    void DeleteFileRecord(const QString& destino, QIODevice& cuerpo);
    TUndoUpdateInfo* MoveAsideForUndo(const QString& ruta);
    void Reemplazar(const QString& temporal, const QString& destino, TUndoUpdateInfo* entrada);
    QString TemporaryFileName() const;
    void ForceTargetDirectories(const QString& carpeta);
    void RollBackUpdate();
    QString RutaDestino(const QString& relativa) const;
    void Listar(const QString& linea);

    QString Destino_;
    QString Paquete_;
    QByteArray Clave_;
    TInformeActualizacion* Informe_;
    TInformeActualizacion InformeMudo_;
    QStringList Mensajes_;
    std::optional<QList<TUndoUpdateInfo>> Deshacer_;
    bool NombreAlterno_ = false;
    qint64 FinDatos_ = -1; // end of the current record's data in the body, -1 unknown
    int Fallos_ = 0;
};
