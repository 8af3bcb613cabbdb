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

struct TEntradaLibreta {
    bool UsuarioCorreo = true; // false for distribution lists and other objects
    QList<TSPropValue> Propiedades;
};

class TFuenteLibreta {
public:
    virtual ~TFuenteLibreta() = default;
    // Every entry of the file, in file order; raises EAddressBook (or EVCard) on failure.
    virtual QList<TEntradaLibreta> Abrir(const QString& fichero) = 0;
};

// A vCard file: FN, N, NICKNAME, EMAIL, TEL by type, ORG, TITLE, ADR, URL, NOTE and BDAY as
// the properties of an address-book entry; a card of KIND group is a distribution list.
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

    // Whether a source is there to read address books.
    bool connect() const { return bool(fuente_); }
    // fileName becomes the one stored as the user's default address book (may be empty).
    void setToDefaultAddressBook();
    // Reads fileName and fills contacts; raises on failure.
    void loadFile();
    // properties := the lines of the first contact of that name (case-insensitive); empty
    // when there is none.
    void getPropertiesOf(const QString& Name);

private:
    void loadItems(const QList<TEntradaLibreta>& entradas);

    std::unique_ptr<TFuenteLibreta> fuente_;
    QList<QList<TSPropValue>> entradas_; // one per contact, same position
};

// The display name of an entry's properties (empty without one).
QString NombreEntrada(const QList<TSPropValue>& propiedades);
