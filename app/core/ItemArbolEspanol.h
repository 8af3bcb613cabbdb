// A tree item that sorts among its brothers in Spanish order ("Álvarez" beside "Alonso"),
// where QTreeWidgetItem compares code points.
#pragma once

#include "vdbplegado.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

class TItemArbolEspanol : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& otro) const override {
        const int columna = treeWidget() ? treeWidget()->sortColumn() : 0;
        return CompararEspanol(text(columna), otro.text(columna)) < 0;
    }
};
