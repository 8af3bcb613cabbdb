/*
 * A read-only table model over one account's entries. PonerCuenta loads the account's entry IDs in
 * order, and rowCount follows that list. Cells read their entry through Movimiento, which fetches
 * blocks of 200 entries from the store on demand and keeps up to 50 blocks. The column list,
 * chosen once in the constructor by view, drives both data and headerData. Every state change
 * happens between beginResetModel and endResetModel, so attached views drop whatever they had
 * cached.
 */
#include "ModeloApuntes.h"

#include "vdrfecha.h"

TModeloApuntes::TModeloApuntes(TVistaApuntes vista, QObject* padre) : QAbstractTableModel(padre) {
    using C = TCampo;
    // The column order fixes which field each column index shows, in data as well as in
    // headerData.
    switch (vista) {
    case TVistaApuntes::Movimientos:
        columnas_ = {{C::Fecha, QStringLiteral("Fecha")},
                     {C::Concepto, QStringLiteral("Concepto")},
                     {C::Descripcion, QStringLiteral("Descripción")},
                     {C::Cobro, QStringLiteral("Ingresos")},
                     {C::Pago, QStringLiteral("Pagos")},
                     {C::Saldo, QStringLiteral("Saldo")}};
        break;
    case TVistaApuntes::Fondos:
        columnas_ = {{C::Fecha, QStringLiteral("Fecha")},
                     {C::Descripcion, QStringLiteral("Descripción")},
                     {C::PartiNum, QStringLiteral("Participacio.")},
                     {C::PartiSaldo, QStringLiteral("Saldo Parti.")},
                     {C::Cobro, QStringLiteral("Compras")},
                     {C::Pago, QStringLiteral("Ventas")},
                     {C::Saldo, QStringLiteral("Saldo")}};
        break;
    case TVistaApuntes::Planes:
        columnas_ = {{C::Fecha, QStringLiteral("Fecha")},
                     {C::Descripcion, QStringLiteral("Descripción")},
                     {C::Cobro, QStringLiteral("Aportación")},
                     {C::Pago, QStringLiteral("Retirada")},
                     {C::Saldo, QStringLiteral("Saldo")}};
        break;
    }
}

TDateTime TModeloApuntes::PonerCuenta(TAlmacenContable& almacen, const QString& nombreCompleto,
                                      const QString& codigo) {
    beginResetModel();
    almacen_ = &almacen;
    // Cached blocks belong to the previous account and would be served for the new rows' numbers.
    bloques_.clear();
    TDateTime ultima = 0;
    try {
        ids_ = almacen.OrdenMovimientos(nombreCompleto, codigo, &ultima);
    } catch (...) {
        ids_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
    return ultima;
}

void TModeloApuntes::Vaciar() {
    beginResetModel();
    ids_.clear();
    bloques_.clear();
    endResetModel();
}

std::optional<TMovimiento> TModeloApuntes::Movimiento(int fila) const {
    if (fila < 0 || fila >= ids_.size() || !almacen_)
        return std::nullopt;
    // Row 450 falls in block 2, which covers rows 400 to 599; mid stops at the end of ids_ for the
    // last, shorter block.
    const int bloque = fila / TamanoBloque;
    auto it = bloques_.constFind(bloque);
    if (it == bloques_.constEnd()) {
        QList<TMovimiento> filas;
        try {
            filas = almacen_->LeerMovimientos(ids_.mid(bloque * TamanoBloque, TamanoBloque));
        } catch (const std::exception&) {
            // Nothing is cached on failure, so the next request for this block tries the read
            // again.
            return std::nullopt;
        }
        // Only the blocks lately shown are kept.
        if (bloques_.size() >= MaxBloques)
            bloques_.clear();
        it = bloques_.insert(bloque, std::move(filas));
    }
    const int i = fila - bloque * TamanoBloque;
    // Fast path: the entry sits at its expected position. The ID check catches blocks shifted by
    // deleted rows.
    if (i < it->size() && it->at(i).ID == ids_[fila])
        return it->at(i);
    // A row deleted meanwhile leaves the block shorter.
    for (const TMovimiento& m : *it)
        if (m.ID == ids_[fila])
            return m;
    return std::nullopt;
}

// In the movements view this gives columns 1 and 2; the funds and plans views give column 1 only.
QList<int> TModeloApuntes::ColumnasElasticas() const {
    QList<int> r;
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].Campo == TCampo::Concepto || columnas_[i].Campo == TCampo::Descripcion)
            r << i;
    return r;
}

int TModeloApuntes::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(ids_.size());
}

int TModeloApuntes::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(columnas_.size());
}

QVariant TModeloApuntes::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= ids_.size())
        return QVariant();
    const TCampo campo = columnas_[indice.column()].Campo;
    const bool numero =
        campo != TCampo::Fecha && campo != TCampo::Concepto && campo != TCampo::Descripcion;
    // Alignment is answered before any entry is read, so it costs no store access. Only
    // DisplayRole reads an entry.
    if (rol == Qt::TextAlignmentRole)
        return numero ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (rol != Qt::DisplayRole)
        return QVariant();
    const std::optional<TMovimiento> fila = Movimiento(indice.row());
    if (!fila)
        return QVariant();
    const TMovimiento& m = *fila;
    switch (campo) {
    case TCampo::Fecha:
        return FormatoFecha(m.Fecha);
    case TCampo::Concepto:
        return m.AliasTot;
    case TCampo::Descripcion:
        return m.Descripcion;
    case TCampo::Cobro:
        return TextoImporte(m.Cobro);
    case TCampo::Pago:
        return TextoImporte(m.Pago);
    case TCampo::Saldo:
        return TextoImporte(m.Saldo);
    case TCampo::PartiNum:
        // Participations show five decimals, as in the funds report.
        return FormatoNumero(m.PartiNum, 5);
    case TCampo::PartiSaldo:
        return FormatoNumero(m.PartiSaldo, 5);
    }
    return QVariant();
}

QVariant TModeloApuntes::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (rol != Qt::DisplayRole)
        return QVariant();
    // Only horizontal headers have text; row headers get an empty QVariant.
    if (orientacion == Qt::Horizontal && seccion >= 0 && seccion < columnas_.size())
        return columnas_[seccion].Titulo;
    return QVariant();
}
