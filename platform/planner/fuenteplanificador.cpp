/*
 * Keeps the planner items it owns together with the date ranges already requested, and passes
 * fetches, saves and deletes on to the owner's std::function handlers. Every change goes through
 * Avisar. It emits Cambiado at once, or, inside a BeginUpdate/EndUpdate pair, marks the change
 * pending for a single emission at the outermost EndUpdate. ItemQuitado is emitted before an item
 * is destroyed.
 */
#include "fuenteplanificador.h"

#include <algorithm>

TSPPlannerSource::TSPPlannerSource(QObject* parent) : QObject(parent) {}
TSPPlannerSource::~TSPPlannerSource() = default;

void TSPPlannerSource::RequestItems(TDateTime desde, TDateTime hasta) {
    // Only the gaps not yet requested; a fully covered range returns without any signal.
    const auto faltan = rangos_.Faltan(desde, hasta);
    if (faltan.isEmpty())
        return;
    BeginUpdate();
    for (const auto& r : faltan) {
        // Noted first: a handler that fails leaves the range asked for, not asked again
        // in a loop on every repaint.
        rangos_.Anotar(r.first, r.second);
        if (OnRequestItems)
            OnRequestItems(*this, r.first, r.second);
    }
    // Set so Cambiado is emitted even when the handlers add nothing.
    pendiente_ = true;
    EndUpdate();
}

TItemPlanificador* TSPPlannerSource::AddItem(const TItemPlanificador& item) {
    // The source owns a copy of the item; the returned pointer stays valid until that item is
    // removed or Clear runs.
    items_.push_back(std::make_unique<TItemPlanificador>(item));
    Avisar();
    return items_.back().get();
}

void TSPPlannerSource::SaveItem(TItemPlanificador* item) {
    // Pointers this source does not hold are ignored and never reach the handlers.
    if (!Contiene(item))
        return;
    if (OnItemSave)
        OnItemSave(*this, *item);
    Avisar();
}

void TSPPlannerSource::DeleteItem(TItemPlanificador* item) {
    if (!Contiene(item))
        return;
    if (OnItemDelete)
        OnItemDelete(*this, *item);
    RemoveItem(item);
}

void TSPPlannerSource::RemoveItem(TItemPlanificador* item) {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [item](const auto& p) { return p.get() == item; });
    if (it == items_.end())
        return;
    // Emitted before erase, while the item still exists.
    emit ItemQuitado(item);
    items_.erase(it);
    Avisar();
}

void TSPPlannerSource::Clear() {
    BeginUpdate();
    for (const auto& p : items_)
        emit ItemQuitado(p.get());
    items_.clear();
    rangos_.Limpiar();
    pendiente_ = true;
    EndUpdate();
}

void TSPPlannerSource::BeginUpdate() {
    ++actualizando_;
}

void TSPPlannerSource::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate does nothing; nested pairs emit only at the
    // outermost end.
    if (actualizando_ > 0 && --actualizando_ == 0 && pendiente_) {
        pendiente_ = false;
        emit Cambiado();
    }
}

bool TSPPlannerSource::Contiene(const TItemPlanificador* item) const {
    return item && std::any_of(items_.begin(), items_.end(),
                               [item](const auto& p) { return p.get() == item; });
}

QVector<TItemPlanificador*> TSPPlannerSource::ItemsEntre(TDateTime desde, TDateTime hasta) const {
    QVector<TItemPlanificador*> r;
    for (const auto& p : items_) {
        // An item that ends before it starts is treated as ending at its start.
        const TDateTime fin = std::max(p->Fin, p->Comienzo);
        // Example for [10, 20): an item from 5 to 12 overlaps, one from 20 to 25 does not, and a
        // zero-length item at 10 counts because it starts inside.
        if (p->Comienzo < hasta && (fin > desde || p->Comienzo >= desde))
            r.append(p.get());
    }
    // A stable sort keeps insertion order among items with the same start.
    std::stable_sort(r.begin(), r.end(),
                     [](const TItemPlanificador* a, const TItemPlanificador* b) {
                         return a->Comienzo < b->Comienzo;
                     });
    return r;
}

void TSPPlannerSource::Avisar() {
    if (actualizando_ > 0)
        pendiente_ = true;
    else
        emit Cambiado();
}
