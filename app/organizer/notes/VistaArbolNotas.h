// The notes manager's tree: a tree widget whose drops are decided by the window (the rows
// move in the store first), never by the widget's own item move.
#pragma once

#include <QTreeWidget>
#include <functional>

class TVistaArbolNotas : public QTreeWidget {
    Q_OBJECT
public:
    explicit TVistaArbolNotas(QWidget* parent = nullptr);
    // Called for a drop of arrastrado onto destino (a node's label or icon).
    std::function<void(QTreeWidgetItem* arrastrado, QTreeWidgetItem* destino)> AlSoltar;

protected:
    void dropEvent(QDropEvent* e) override;
};
