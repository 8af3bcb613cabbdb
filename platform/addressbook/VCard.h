// vCard files (versions 2.1, 3.0 and 4.0, as address books and mail programs export them):
// folded lines, quoted-printable values with their CHARSET, grouped properties
// ("item1.EMAIL"), TYPE parameters in both spellings and escaped commas and semicolons.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A file that is not a valid vCard; Linea is the line (from 1) where the fault lies.
class EVCard : public std::runtime_error {
public:
    EVCard(int linea, const QString& motivo);
    int Linea;
};

struct TPropiedadVCard {
    int Linea = 0;
    QString Grupo;     // "item1" of "item1.EMAIL", else empty
    QString Nombre;    // upper-cased
    QStringList Tipos; // upper-cased TYPE values and the bare types of 2.1
    QString Valor;     // decoded text, escapes still in place (see Componentes)
    bool Binario = false;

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

    // The first property of that name, or nullptr.
    const TPropiedadVCard* Propiedad(const char* nombre) const;
};

// Every card of the file, in file order; raises EVCard for the first fault.
QList<TTarjetaVCard> LeerVCard(const QByteArray& datos);
