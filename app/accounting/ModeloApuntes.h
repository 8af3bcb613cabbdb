// The entries grids of the accounting window: one account's entries, read only, with the
// columns of its kind (bank accounts, cash and cards; funds; pension plans).
#pragma once

#include "AlmacenContable.h"

#include <QAbstractTableModel>

enum class TVistaApuntes { Movimientos, Fondos, Planes };

class TModeloApuntes : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloApuntes(TVistaApuntes vista, QObject* padre = nullptr);

    void PonerMovimientos(QList<TMovimiento> movimientos);
    const QList<TMovimiento>& Movimientos() const { return movimientos_; }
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
    QList<TColumna> columnas_;
    QList<TMovimiento> movimientos_;
};
