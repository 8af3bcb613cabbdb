// The entries grids of the accounting window: one account's entries, read only, with the
// columns of its kind (bank accounts, cash and cards; funds; pension plans). An account
// may hold tens of thousands of entries: the model knows their IDs in order and reads the
// rows in blocks as the grid shows them.
#pragma once

#include "AlmacenContable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <optional>

enum class TVistaApuntes { Movimientos, Fondos, Planes };

class TModeloApuntes : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloApuntes(TVistaApuntes vista, QObject* padre = nullptr);

    // Shows the entries of an account; the date of its last entry (0 when none).
    TDateTime PonerCuenta(TAlmacenContable& almacen, const QString& nombreCompleto,
                          const QString& codigo);
    void Vaciar();
    // The entry of a row (read when needed); nullopt outside the rows or on a read error.
    std::optional<TMovimiento> Movimiento(int fila) const;
    // The columns whose width takes the free space of the grid.
    QList<int> ColumnasElasticas() const;

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;

private:
    enum class TCampo { Fecha, Concepto, Descripcion, Cobro, Pago, Saldo, PartiNum, PartiSaldo };
    struct TColumna {
        TCampo Campo;
        QString Titulo;
    };
    static constexpr int TamanoBloque = 200;
    static constexpr int MaxBloques = 50;
    QList<TColumna> columnas_;
    TAlmacenContable* almacen_ = nullptr;
    QList<qint64> ids_;
    mutable QHash<int, QList<TMovimiento>> bloques_;
};
