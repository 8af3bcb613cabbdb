// The three task grids of the tasks window: what each column shows and how a cell is painted
// (priority fonts and colours, the completion bar, the description cut to the cell).
#pragma once

#include "AlmacenTareas.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

// Which grid: pending (`T`), completed (`TC`) or archived (`TH`).
enum class TRejilla { Pendientes, Completadas, Historico };

// What a cell of a grid holds.
enum class TColumnaTarea { ID, Fecha, Prioridad, Completado, Estimado, Terminado, Descripcion };
QVector<TColumnaTarea> ColumnasRejilla(TRejilla rejilla);

// Font and text colour of a task's text cells.
struct TEstiloTarea {
    bool Negrita = false;
    bool Tachada = false;
    QColor Color;
};
TEstiloTarea EstiloTarea(const TTarea& t, TRejilla rejilla, const QColor& colorColumna);
// Background of a selected row (the window colour elsewhere).
QColor FondoSeleccion(TRejilla rejilla);
// The bar's value: 100 for a task done.
int ValorBarra(const TTarea& t);

// The description as the cell shows it: 180 characters at most, line breaks as two blanks, cut
// before its last blank, comma or semicolon with "...." while wider than `ancho`.
QString DescripcionCortada(const QString& notas, const std::function<int(const QString&)>& anchura,
                           int ancho);

class TModeloTareas : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloTareas(TRejilla rejilla, QObject* padre = nullptr);

    TRejilla Rejilla() const { return rejilla_; }
    void Cargar(const QVector<TTarea>& tareas);
    const QVector<TTarea>& Tareas() const { return tareas_; }
    // The task of a row; nullptr outside.
    const TTarea* Tarea(int fila) const;
    // The row of a task by ID; -1 when not shown.
    int FilaDe(qint64 id) const;
    TColumnaTarea Columna(int columna) const { return columnas_.value(columna); }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

private:
    TRejilla rejilla_;
    QVector<TColumnaTarea> columnas_;
    QVector<TTarea> tareas_;
};

// Paints every cell of a task grid; the priority icons come from the window's picture list.
class TPintorTareas : public QStyledItemDelegate {
    Q_OBJECT
public:
    TPintorTareas(const QList<QPixmap>* iconosPrioridad, QObject* padre = nullptr)
        : QStyledItemDelegate(padre), iconos_(iconosPrioridad) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcion,
               const QModelIndex& indice) const override;

private:
    const QList<QPixmap>* iconos_;
};
