// Import of a legacy Jet 4 file (BUS.MDB, BUA.DB, BCO*.MDB) into a working copy: an
// SQLCipher file beside it holding every user table with its values exactly as stored.
// The Jet file itself is only read.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class EJetError : public std::runtime_error {
public:
    explicit EJetError(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
    QString Mensaje() const { return QString::fromStdString(what()); }
};

// A Jet file whose pages do not hold what its tables say: rows missing or unreadable.
class EJetDanado : public EJetError {
public:
    EJetDanado(const QString& fichero, const QString& tabla, const QString& detalle);
    QString Fichero; // the file's name, without its folder
    QString Tabla;
    QString Detalle;
};

// Which tables of a Jet file are read: all when empty.
using TTablasALeer = std::function<bool(const QString& tabla)>;

// Jet column types as the file stores them.
enum class TTipoJet : int {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    LongInt = 0x04,
    Money = 0x05,
    Float = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    Ole = 0x0b,
    Memo = 0x0c,
    RepId = 0x0f,
    Numeric = 0x10
};

// Tables of the working copy that describe what was imported.
inline constexpr const char* TablaJetTablas = "JetTablas";
inline constexpr const char* TablaJetColumnas = "JetColumnas";

// Layouts of the two tables above.
struct TTablaDef;
TTablaDef DefinicionJetTablas();
TTablaDef DefinicionJetColumnas();

// Table of the working copy that names the Jet file it was imported from: its size, its
// modification time (ms since the epoch) and the SHA-256 of its bytes.
inline constexpr const char* TablaJetOrigen = "JetOrigen";
// The SHA-256 of a file's bytes, in hexadecimal; empty when it cannot be read.
QString HuellaFicheroJet(const QString& fichero);

// The working copy of a Jet file: its name with ".zdb" added.
QString RutaCopiaTrabajo(const QString& ficheroJet);

// Table names of a Jet file in file order (system tables left out). Raises EJetError.
QStringList TablasJet(const QString& ficheroJet);

// Copies every user table of ficheroJet (those leer accepts) into a new working copy at
// destino, enciphered with clave. The copy is written under a temporary name and renamed only
// when complete; a table that cannot be read, or yields fewer rows than its row count,
// stops the import with EJetDanado and leaves no copy behind.
void ImportarJet(const QString& ficheroJet, const QString& destino, const QByteArray& clave,
                 const TTablasALeer& leer = {});
