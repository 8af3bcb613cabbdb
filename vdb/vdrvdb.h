// vdrvdb: the table classes of day notes, quick notes, e-mail addresses and bank accounts.
// Each is a table cursor whose owner sets the database and table name; look-ups leave the
// table on the row found so the caller can read or edit it next.
#pragma once

#include "vdbtable.h"

#include <QList>

// Table Notas. Colour "none" of a note without colour.
inline constexpr int ColorNotaNinguno = 0x1FFFFFFF;

class TvdrDBNotas : public TVDBTable {
public:
    using TVDBTable::TVDBTable;
    // Appends the day's row (Fecha = date part, no colour, Existe/Crypt false); failures are
    // swallowed.
    void CrearNotaFecha(TDateTime fecha);
    // The ID of the note of that day (the time is ignored), 0 when none or on failure.
    int BuscarNotaFecha(TDateTime fecha);
    bool ExisteNotaFecha(TDateTime fecha) { return BuscarNotaFecha(fecha) > 0; }
    // false when the day has no note; failures of the edit reach the caller.
    bool NotaSetColor(TDateTime fecha, int color);
};

// One row of table NotasRapidas.
struct TNotaBreve {
    qint64 ID = 0;
    TDateTime Desde = 0;
    TDateTime Hasta = 0;
    int Imagen = 0;
    QString Texto;
};

// Table NotasRapidas.
class TvdrDBNotasBreves : public TVDBTable {
public:
    using TVDBTable::TVDBTable;
    bool OpenTable();
    // The quick notes valid on fecha's day (from FechaDesde's day to FechaHasta's day, any
    // time of day), in the order of IDXNotasRapidas; the first maximo of them when maximo is
    // not negative. Dates are bound values. Raises on failure.
    QList<TNotaBreve> NotasDelDia(TDateTime fecha, int maximo = -1);
    // Deletes the quick note with that ID; false when there is none or on failure.
    bool BorrarNotaBreve(qint64 id);
    bool NuevoRegistro(TDateTime desde, TDateTime hasta, int imagen, const QString& texto);
    // Deletes the quick notes that ended on a day before fecha's, all or none; the filter is
    // removed in every case.
    bool BorrarNotasHasta(TDateTime fecha);
};

// Table AGEmail: addresses stored trimmed and in lower case.
class TvdrDBEmail : public TVDBTable {
public:
    using TVDBTable::TVDBTable;
    int ObtenerIDDesdeEmail(const QString& email);
    bool ExisteEmail(const QString& email) { return ObtenerIDDesdeEmail(email) > 0; }
    // 0 when the address is stored already (or on failure), else the new row's ID.
    int NuevoEmail(const QString& email);
    QString ObtenerEmailDesdeID(int id);
};

// Table CONTABancos. These do not guard themselves: engine failures reach the caller.
class TvdrDBContaBancos : public TVDBTable {
public:
    using TVDBTable::TVDBTable;
    QString ObtAliasBanco(int id);
    // -1 when no account has that alias.
    int ObtIDBanco(const QString& alias);
    // Entidad, CR LF, then CODBanco.CODSucursal.DC.Numero; empty when not stored.
    QString ObtInfoBancoID(int id);
    QString ObtInfoBanco(const QString& alias);
    QString ObtNumCuenta(int id);
    // Adds the account, or rewrites the one with this alias; its ID.
    int NuevoBanco(const QString& codBanco, const QString& codSucursal, const QString& dc,
                   const QString& numero, const QString& alias, const QString& entidad);

private:
    QString InfoActual();
    QString NumeroActual();
};
