// The two address books in Data.db: contacts (AGPersonal, AGEmpresa), one index row per
// contact (AGIndicePer, AGIndiceEmp), groups with one flag per index letter (AGtpg, AGteg),
// and what other modules read (Cumple, AGEmail). Each user action is one transaction: when
// it fails every table stays as it was and the caller gets EVDBError.
#pragma once

#include "vdbmotor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <array>

enum class TLibro { Personal, Empresas };

// Table and index names of one book, all from the schema catalogue.
struct TTablasLibro {
    QString Contactos;   // AGPersonal / AGEmpresa
    QString Indice;      // AGIndicePer / AGIndiceEmp
    QString Grupos;      // AGtpg / AGteg
    QString Mru;         // AGMruPer / AGMruEmp
    QString IdxNombre;   // index of the index table in name order
    QString CampoNombre; // the display name: NOMAPEL / ORGANIZACION
};
const TTablasLibro& TablasLibro(TLibro libro);

inline const QString GrupoTodos = QStringLiteral("_TODOS");
inline const QString GrupoVarios = QStringLiteral("_VARIOS");
// The letter button that lists every letter.
inline const QString LetraTodas = QString(QChar(0xAD));

// The index letter of a display name: its first character upper-cased without its accent
// ("Á" A, "Ñ" N), when "A".."Z"; else a null QChar.
QChar LetraIndice(const QString& nombre);
// Surnames, then ", " + given names when there are any (no comma without surnames).
QString ComponerNombreApellidos(const QString& apellidos, const QString& nombre);
// The composed address line: postal code, " -", " " + province, " (" + country + ")", " ".
QString ComponerDireccion(const QString& codPost, const QString& provincia, const QString& pais);
// True for the two groups that always exist and can be neither renamed nor deleted.
bool EsGrupoFijo(const QString& grupo);

// Whether a column of either book holds a telephone number.
bool EsColumnaTelefono(const QString& columna);
// A telephone as a column of that many characters stores it: as given when it fits, else
// without its blanks and separators ("-", ".", "/", parentheses); the digits, a leading "+"
// and anything else stay. May still not fit.
QString TelefonoQueCabe(const QString& telefono, int longitud);

// One contact as column → value; columns of the book's table only.
using TFicha = QVariantHash;

// Why a contact cannot be saved: empty when it can.
QString ErrorFicha(TLibro libro, const TFicha& ficha);

using TLetrasGrupo = std::array<bool, 26>;

class TAlmacenAgenda {
public:
    explicit TAlmacenAgenda(TVDBDatabase& bd) : bd_(bd) {}

    TVDBDatabase& Database() const { return bd_; }

    // Group names in table order ("_TODOS" and "_VARIOS" first in a fresh file).
    QStringList Grupos(TLibro libro) const;
    // The letter flags of a group; all false for a group that has no row.
    TLetrasGrupo LetrasGrupo(TLibro libro, const QString& grupo) const;
    int ContactosEnGrupo(TLibro libro, const QString& grupo) const;
    // Every company name that has one, in table order (the personal organisation chooser).
    QStringList Organizaciones() const;

    // The contact's columns; empty when there is no such contact.
    TFicha Leer(TLibro libro, qint64 idx) const;

    // Saves a contact (idx 0: a new one, filed in grupoActivo, "_VARIOS" for "_TODOS"; an
    // edited one keeps its group). Writes the display name, index letter, composed address,
    // dates and the index row found by IDAgenda; refreshes the letter flags; offers the
    // e-mail addresses to AGEmail and, when cumpleanos is set and the birth date is not
    // empty, writes the birthday row. Returns the contact's IDx. The caller checked
    // ErrorFicha first; an invalid contact raises EVDBError.
    qint64 Guardar(TLibro libro, qint64 idx, TFicha ficha, const QString& grupoActivo,
                   bool cumpleanos = false);
    void Borrar(TLibro libro, qint64 idx);
    // Moves a contact to another existing group; false when nothing changed.
    bool MoverAGrupo(TLibro libro, qint64 idx, const QString& grupo);
    // Deletes every contact of the group (the group stays); the number deleted.
    int BorrarElementosGrupo(TLibro libro, const QString& grupo);

    // Why a group name cannot be used (empty, too long, already there); empty when it can.
    QString ErrorNombreGrupo(TLibro libro, const QString& nombre) const;
    void AnadirGrupo(TLibro libro, const QString& nombre);
    void RenombrarGrupo(TLibro libro, const QString& viejo, const QString& nuevo);
    // Deletes the group, its contacts and their index rows.
    void BorrarGrupo(TLibro libro, const QString& grupo);

    // Sets the group's letter flags from its index rows, inside the caller's transaction.
    void ActualizarLetrasGrupo(TLibro libro, const QString& grupo) {
        RecalcularLetras(libro, grupo);
    }

private:
    // Sets each letter flag of the group's row from its index rows ("_TODOS": all rows).
    void RecalcularLetras(TLibro libro, const QString& grupo);
    void EscribirCumpleanos(const TFicha& ficha);
    void OfrecerCorreos(TLibro libro, const TFicha& ficha);
    void BorrarContactosDeGrupo(TLibro libro, const QString& grupo);

    TVDBDatabase& bd_;
};
