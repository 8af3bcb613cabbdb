// The planners' data source: it holds the items of the date ranges asked for so far and hands
// every read, save and delete to its owner's handlers. A range is asked for once; Clear
// forgets both the items and the ranges, so they are asked for again.
#pragma once

#include "planificador.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class TSPPlannerSource : public QObject {
    Q_OBJECT
public:
    explicit TSPPlannerSource(QObject* parent = nullptr);
    ~TSPPlannerSource() override;

    // Fills the source (AddItem) with the items that start in [desde, hasta).
    std::function<void(TSPPlannerSource& fuente, TDateTime desde, TDateTime hasta)> OnRequestItems;
    // Writes an item; may change it (its tag once it has a row).
    std::function<void(TSPPlannerSource& fuente, TItemPlanificador& item)> OnItemSave;
    std::function<void(TSPPlannerSource& fuente, TItemPlanificador& item)> OnItemDelete;

    // Asks OnRequestItems for the parts of [desde, hasta) not asked for before.
    void RequestItems(TDateTime desde, TDateTime hasta);
    // Adds an item as it is (no save); the source owns it.
    TItemPlanificador* AddItem(const TItemPlanificador& item);
    // Runs OnItemSave for an item the source holds.
    void SaveItem(TItemPlanificador* item);
    // Runs OnItemDelete and drops the item.
    void DeleteItem(TItemPlanificador* item);
    // Drops an item without OnItemDelete (an insertion typed and then abandoned).
    void RemoveItem(TItemPlanificador* item);
    // Forgets every item and every range asked for.
    void Clear();

    // Changes within an update are announced once, at its end.
    void BeginUpdate();
    void EndUpdate();

    int Count() const { return static_cast<int>(items_.size()); }
    TItemPlanificador* Item(int i) const { return items_[i].get(); }
    bool Contiene(const TItemPlanificador* item) const;
    // Items that overlap [desde, hasta) (an item of no length counts at its start).
    QVector<TItemPlanificador*> ItemsEntre(TDateTime desde, TDateTime hasta) const;
    const TRangosPedidos& Rangos() const { return rangos_; }

signals:
    // Items were added, changed or removed.
    void Cambiado();
    // Just before an item is dropped: whoever holds it lets it go.
    void ItemQuitado(TItemPlanificador* item);

private:
    void Avisar();
    std::vector<std::unique_ptr<TItemPlanificador>> items_;
    TRangosPedidos rangos_;
    int actualizando_ = 0;
    bool pendiente_ = false;
};
