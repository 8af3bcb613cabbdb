// The registry of the programs: typed values under keys below five roots, kept in a file of
// the user ("$XDG_CONFIG_HOME/Zentilo/Registro.reg") that every program shares, or in memory
// for tests. Names of keys and values are compared without regard to case.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "vdrfecha.h"

// Raw root handles, as the registry routines take them.
using HKEY = quint32;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// "HKEY_CURRENT_USER" for its handle; empty for an unknown one.
QString NombreRaizRegistro(HKEY raiz);

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TValorRegistro {
    TRegDataType Tipo = rdUnknown;
    QString Texto;      // rdString, rdExpandString
    quint32 Numero = 0; // rdInteger (a DWORD)
    QByteArray Binario; // rdBinary
    bool operator==(const TValorRegistro&) const = default;
};

// Every key and value of a store. Keys are full paths whose first part names the root.
class TDatosRegistro {
public:
    struct TClave {
        QString Nombre;
        QMap<QString, std::pair<QString, TValorRegistro>> Valores; // by lower-case name
    };

    bool ExisteClave(const QString& clave) const;
    // Creates the key and every missing key above it; false for an unusable name.
    bool CrearClave(const QString& clave);
    std::optional<TValorRegistro> Valor(const QString& clave, const QString& nombre) const;
    bool PonerValor(const QString& clave, const QString& nombre, const TValorRegistro& valor);

    // The file layout: "[key]" lines, then "\"name\"=\"text\"", "=dword:0000002a" or
    // "=hex:01,02" lines ("@" is the unnamed value). Unreadable lines are skipped.
    static TDatosRegistro Leer(const QByteArray& texto);
    QByteArray Escribir() const;

private:
    QMap<QString, TClave> claves_; // by lower-case path
};

// A store of registry data. The routines below work on the one AlmacenRegistro() gives.
class TAlmacenRegistro {
public:
    virtual ~TAlmacenRegistro() = default;
    bool ExisteClave(const QString& clave);
    std::optional<TValorRegistro> LeerValor(const QString& clave, const QString& nombre);
    // Creates the key when missing and writes the value; false when nothing was stored.
    bool EscribirValor(const QString& clave, const QString& nombre, const TValorRegistro& valor);

protected:
    // Runs f over the data; when cambia and f returns true, the data f leaves is kept.
    virtual bool Acceder(const std::function<bool(TDatosRegistro&)>& f, bool cambia) = 0;
};

class TAlmacenRegistroMemoria : public TAlmacenRegistro {
protected:
    bool Acceder(const std::function<bool(TDatosRegistro&)>& f, bool cambia) override;

private:
    std::mutex mutex_;
    TDatosRegistro datos_;
};

// A file shared by every process of the user: each change takes a lock beside the file,
// reads it afresh and replaces it atomically, so no change of another process is lost.
class TAlmacenRegistroFichero : public TAlmacenRegistro {
public:
    explicit TAlmacenRegistroFichero(QString ruta) : ruta_(std::move(ruta)) {}
    const QString& Ruta() const { return ruta_; }

protected:
    bool Acceder(const std::function<bool(TDatosRegistro&)>& f, bool cambia) override;

private:
    QString ruta_;
};

// The store of the user's file; UsarAlmacenRegistro replaces it (nullptr: back to the file).
std::shared_ptr<TAlmacenRegistro> AlmacenRegistro();
void UsarAlmacenRegistro(std::shared_ptr<TAlmacenRegistro> almacen);
QString RutaRegistroUsuario();

// Reads give def when the key or the value is missing or of another type; a read with both
// key and name empty gives the empty value of its type. Writes need both key and name.
QString RegGetString(HKEY root, const QString& key, const QString& name, const QString& def);
int RegGetInteger(HKEY root, const QString& key, const QString& name, int def);
bool RegGetBoolean(HKEY root, const QString& key, const QString& name, bool def);
void RegSetString(HKEY root, const QString& key, const QString& name, const QString& value);
void RegSetInteger(HKEY root, const QString& key, const QString& name, int value);
void RegSetBoolean(HKEY root, const QString& key, const QString& name, bool value);

enum TRoot { LOCAL_MACHINE, CLASSES_ROOT, CURRENT_USER, USERS, CURRENT_CONFIG };

// Stored passwords of older releases were each character XORed with this byte.
constexpr char16_t kByteClaveAntigua = 0x07;
// Applies (and so also undoes) the old releases' password scrambling.
QString XorPasswordAntiguo(const QString& texto);

// Typed values under Path + "\" + Section of one root. Writers create the key; readers give
// Default when the key or value is missing or stored with another type. Dates, times and
// floats are 8-byte doubles and currency an 8-byte count of ten-thousandths, as binary data.
class TRegistro : public QObject {
    Q_OBJECT
public:
    explicit TRegistro(QObject* parent = nullptr) : QObject(parent) {}

    TRoot Raiz = CURRENT_USER;
    QString Path;
    void SetRootKey(TRoot raiz) { Raiz = raiz; }

    void WriteString(const QString& section, const QString& name, const QString& value);
    QString ReadString(const QString& section, const QString& name, const QString& def);
    void WriteBool(const QString& section, const QString& name, bool value);
    bool ReadBool(const QString& section, const QString& name, bool def);
    void WriteInteger(const QString& section, const QString& name, int value);
    int ReadInteger(const QString& section, const QString& name, int def);
    void WriteCurrency(const QString& section, const QString& name, qint64 diezmilesimas);
    qint64 ReadCurrency(const QString& section, const QString& name, qint64 def);
    void WriteDate(const QString& section, const QString& name, TDateTime value);
    TDateTime ReadDate(const QString& section, const QString& name, TDateTime def);
    void WriteDateTime(const QString& section, const QString& name, TDateTime value);
    TDateTime ReadDateTime(const QString& section, const QString& name, TDateTime def);
    void WriteTime(const QString& section, const QString& name, TDateTime value);
    TDateTime ReadTime(const QString& section, const QString& name, TDateTime def);
    void WriteFloat(const QString& section, const QString& name, double value);
    double ReadFloat(const QString& section, const QString& name, double def);
    // Reads a password an older release stored; nothing new is ever written that way.
    QString ReadPassword(const QString& section, const QString& name, const QString& def);

    // Full key of a section: the root's name, Path and Section.
    QString Clave(const QString& section) const;
};
