// Contacts brought in from outside: a plain list of e-mail addresses (one contact per line)
// into either book, and the entries of an address book into the personal book's group
// "IMPORTADOS". Each import is one transaction: a failure leaves the books as they were.
// What cannot be imported is skipped and told in the summary, never the whole file.
#pragma once

#include "AlmacenAgenda.h"
#include "ResumenImportacion.h"

#include <functional>

// Progress: the position reached and the total.
using TAvanceImportar = std::function<void(int, int)>;

// One contact per address, filed in grupoActivo ("_VARIOS" for "_TODOS"). A line may hold
// several addresses separated by ",", ";" or a tab, each bare ("a@b.es") or with the name
// shown with it ("Nombre Apellido <a@b.es>", "\"Peña, Begoña\" <b@x.es>"); a .csv (csv true)
// whose addresses stand in one of several columns gives that column. The contact's name is
// the name shown, else the address; one not starting with a letter "A".."Z" gets "X" in front
// and the letter "X". Blank lines are no rows. A bare address whose name is already indexed,
// or a name already there with that address, is counted as there; what is no address, bare
// addresses of 4 characters or fewer and what does not fit its column are skipped with their
// line number.
TResumenImportacion ImportarListaCorreos(TAlmacenAgenda& almacen, TLibro libro,
                                         const QString& grupoActivo, const QStringList& lineas,
                                         const TAvanceImportar& avance = {}, bool csv = false);

class TWinAddressBook;

inline const QString GrupoImportados = QStringLiteral("IMPORTADOS");

// The names of one address-book entry, built from its property lines.
struct TNombreImportado {
    QString Apellidos;
    QString Nombre;
    QString SegNombre;
    QString Apodo;
    QString NombreCompleto;
    QString Nombres;  // given name and second given name
    QString Mostrado; // the display name
    QString Letra;    // the index letter
};

// The value of a property line "NAME=value": the text after the first "="; a value the
// address book could not give as text ("[Binary...", "[Unk...") is empty.
QString ValorPropiedad(const QString& linea);
// Surnames (the full name when there are none, and then no given names), "X" in front of
// a name that does not start with "A".."Z", the first pair of parentheses made square.
TNombreImportado ConstruirNombre(const QStringList& propiedades);
// The personal contact's columns from the property lines and the built names.
TFicha FichaImportada(const QStringList& propiedades, const TNombreImportado& nombre);

// Copies every contact of the loaded address book, each by its position, into the personal
// group "IMPORTADOS" (created when no group begins with that name); a contact is counted as
// there when a personal contact has its whole display name (case aside) and the same e-mail
// or telephone, or neither has any. Each e-mail and telephone goes to the first free column of
// its kind, the photo to FOTO as JPEG. A value longer than its column is not cut: a telephone
// loses its blanks and separators, anything that still does not fit (or finds no free column)
// goes to the contact's note and is named in the summary. The entries the address book could
// not read and the lines outside every entry are the summary's skipped rows.
TResumenImportacion ImportarLibreta(TAlmacenAgenda& almacen, TWinAddressBook& libreta,
                                    const TAvanceImportar& avance = {});
