// TWinAddressBook: the address book the contacts import reads. It lists the display names of
// the mail users of an address-book file and gives, for one of them, every property as a line
// "NAME=value" (names from WabPropertyNames, values as SPropValueToStr writes them). Where the
// entries come from is a TFuenteLibreta: here a vCard file, or a fixed list in tests.
#pragma once

#include "PropiedadesWab.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <stdexcept>

// Errors of the address book: a file that cannot be read or is not an address book.
class EAddressBook : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kinds of e-mail and telephone a contact keeps apart.
enum class TClaseDato {
    Correo,
    CorreoTrabajo,
    Telefono,
    TelefonoTrabajo,
    Movil,
    MovilTrabajo,
    Fax,
    FaxTrabajo,
    Busca,
    BuscaTrabajo,
};
struct TDatoLibreta {
    TClaseDato Clase;
    QString Texto;
};

struct TEntradaLibreta {
    bool UsuarioCorreo = true; // false for distribution lists and other objects
    QList<TSPropValue> Propiedades;
    QStringList Omitidos; // values of the entry that could not be read, each with why
    // Every e-mail and telephone of the entry with its kind, the preferred first within a
    // kind; empty when the source gives only the properties' single values.
    QList<TDatoLibreta> Datos = {};
    // The entry's photo as the file holds it (any picture format) and the line it is on.
    QByteArray Foto = {};
    int LineaFoto = 0;
};

class TFuenteLibreta {
public:
    virtual ~TFuenteLibreta() = default;
    // Every entry of the file that can be read, in file order; raises EAddressBook (or
    // EVCard) when the file cannot be read at all.
    virtual QList<TEntradaLibreta> Abrir(const QString& fichero) = 0;
    // Filled by Abrir: the entries left out, and the lines outside every entry, with why.
    QStringList EntradasOmitidas;
    QStringList LineasOmitidas;
};

// A vCard file: FN, N, NICKNAME, EMAIL, TEL by type, ORG, TITLE, ADR, URL, NOTE and BDAY as
// the properties of an address-book entry, every EMAIL and TEL with its kind, and the PHOTO
// (base64 or a "data:" address); a card of KIND group is a distribution list. A birthday
// without a year is no date: its day and month go to the comment, as do ROLE, anniversaries
// and other dates; a birthday given as a date and time is the day it was here; one in the
// future is left out.
class TFuenteVCard : public TFuenteLibreta {
public:
    QList<TEntradaLibreta> Abrir(const QString& fichero) override;
};

class TWinAddressBook {
public:
    // Without a source, a vCard file.
    explicit TWinAddressBook(std::unique_ptr<TFuenteLibreta> fuente = nullptr);

    QString fileName;
    QStringList contacts;   // display names of the mail users, in file order
    QStringList properties; // the lines of the last contact read
    // What loadFile left out: entries that could not be read and objects that are no mail
    // user; lines outside every entry. Each with its reason.
    QStringList EntradasOmitidas;
    QStringList LineasOmitidas;
    // The values of the last contact read that could not be read, each with its reason.
    QStringList PropiedadesOmitidas;
    // Every e-mail and telephone of the last contact read (empty: those of properties).
    QList<TDatoLibreta> Datos;
    // Its photo (any picture format; empty without one) and the line it is on.
    QByteArray Foto;
    int LineaFoto = 0;

    // What loadFile read: every contact, entry left out and line outside every entry.
    int ElementosLeidos() const {
        return int(contacts.size() + EntradasOmitidas.size() + LineasOmitidas.size());
    }
    // Whether a source is there to read address books.
    bool connect() const { return bool(fuente_); }
    // fileName becomes the one stored as the user's default address book (may be empty).
    void setToDefaultAddressBook();
    // Reads fileName and fills contacts; raises on failure.
    void loadFile();
    // properties := the lines of the first contact of that name (case-insensitive); empty
    // when there is none.
    void getPropertiesOf(const QString& Name);
    // properties := the lines of the contact at that position of contacts: two contacts of
    // one name are each read.
    void LeerPropiedadesEn(int posicion);

private:
    void loadItems(const QList<TEntradaLibreta>& entradas);

    std::unique_ptr<TFuenteLibreta> fuente_;
    QList<TEntradaLibreta> entradas_; // one per contact, same position
};

// The display name of an entry's properties (empty without one).
QString NombreEntrada(const QList<TSPropValue>& propiedades);
