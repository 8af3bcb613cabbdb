// vCard files (versions 2.1, 3.0 and 4.0, as address books and mail programs export them):
// folded lines, quoted-printable values with their CHARSET, grouped properties
// ("item1.EMAIL"), TYPE parameters in both spellings and escaped commas and semicolons; UTF-8,
// cp1252 or UTF-16 with its byte-order mark; lines ended by CR LF, LF or CR alone. A line that
// cannot be read leaves out that property, a card that cannot be read leaves out that card:
// the rest of the file is read and what was left out is told with its line.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A file that holds no vCard at all; Linea is the line (from 1) where the fault lies.
class EVCard : public std::runtime_error {
public:
    EVCard(int linea, const QString& motivo);
    int Linea;
    QString Motivo;
};

struct TPropiedadVCard {
    int Linea = 0;
    QString Grupo;        // "item1" of "item1.EMAIL", else empty
    QString Nombre;       // upper-cased
    QStringList Tipos;    // upper-cased TYPE values and the bare types of 2.1
    QString Valor;        // decoded text, escapes still in place (see Componentes)
    bool Binario = false; // base64: Valor is the base64 text as written
    QString TipoValor;    // the upper-cased VALUE parameter ("TEXT", "URI", "DATE"...)
    QString OmitirAnio;   // X-APPLE-OMIT-YEAR: the stand-in year of a date given without one

    bool EsTipo(const char* tipo) const { return Tipos.contains(QLatin1String(tipo)); }
    // The value split on unescaped ';', each part unescaped.
    QStringList Componentes() const;
    // The whole value unescaped.
    QString Texto() const;
};

struct TTarjetaVCard {
    int Linea = 0; // of BEGIN:VCARD
    QString Version;
    QList<TPropiedadVCard> Propiedades;
    QStringList Omitidas; // "Línea N: why" of each property left out

    // The first property of that name, or nullptr.
    const TPropiedadVCard* Propiedad(const char* nombre) const;
};

// What the reader left out besides single properties.
struct TOmisionesVCard {
    QStringList Tarjetas; // cards that cannot be read: "Línea N: why"
    QStringList Lineas;   // lines outside every card: "Línea N: why"
};

// Every card of the file that can be read, in file order. Raises EVCard only when the file
// has text but not one card.
QList<TTarjetaVCard> LeerVCard(const QByteArray& datos, TOmisionesVCard* omisiones = nullptr);
