// What a window draws, judged by its pixels: the contrast of every text and picture against
// what lies behind it, and the look of a disabled control beside its enabled one. Each control
// is drawn twice with one thing changed (its text or picture gone, its state turned) and the
// two pictures compared; nothing is read from a palette or a flag.
#pragma once

#include "legible.h"
#include "vdrdigit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <set>
#include <typeinfo>
#include <vector>

namespace prueba {

// The place of w in its window, cut to what its window and its parents let be seen (a control
// scrolled out of its area has none).
inline QRect ZonaEnVentana(QWidget* w) {
    QWidget* v = w->window();
    const QRect visible = w->visibleRegion().boundingRect();
    if (visible.isEmpty())
        return {};
    return QRect(w->mapTo(v, visible.topLeft()), visible.size()) & v->rect();
}

// The window's picture of w's place, after cambio and before deshacer; both run with nothing
// painted in between, so only what cambio touched differs. At a scale above 1 the window is
// drawn finer (as on a dense screen): a thin stroke then covers whole pixels.
inline std::pair<QImage, QImage> DibujarConYSin(QWidget* w, const std::function<void()>& cambio,
                                                const std::function<void()>& deshacer,
                                                int escala = 1) {
    QWidget* v = w->window();
    const QRect zona = ZonaEnVentana(w);
    const auto dibujar = [v, &zona, escala] {
        QPixmap p(zona.size() * escala);
        p.setDevicePixelRatio(escala);
        v->render(&p, QPoint(), QRegion(zona));
        return p.toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage antes = dibujar();
    cambio();
    const QImage despues = dibujar();
    deshacer();
    return {antes, despues};
}

// A text as drawn: its colour, taken where it covers its pixel wholly (the pixel farthest from
// what was under it), and its contrast with what was drawn under its pixels (the lowest but
// for one in ten, so that a small mark crossing the text does not stand for its ground).
// `con` shows the text, `sin` the same place without it. Contrast 0 when no text was drawn.
struct TTinta {
    QColor color;
    double contraste = 0;
};

inline TTinta MedirTinta(const QImage& con, const QImage& sin) {
    QList<QPoint> texto;
    double mejor = 0;
    TTinta t;
    for (int y = 0; y < con.height(); ++y)
        for (int x = 0; x < con.width(); ++x)
            if (con.pixel(x, y) != sin.pixel(x, y)) {
                texto << QPoint(x, y);
                const double k = Contraste(QColor(con.pixel(x, y)), QColor(sin.pixel(x, y)));
                if (k > mejor) {
                    mejor = k;
                    t.color = QColor(con.pixel(x, y));
                }
            }
    if (texto.size() < 4)
        return {};
    std::vector<double> ks;
    for (const QPoint& p : texto)
        ks.push_back(Contraste(t.color, QColor(sin.pixel(p))));
    std::nth_element(ks.begin(), ks.begin() + qsizetype(ks.size()) / 10, ks.end());
    t.contraste = ks[ks.size() / 10];
    return t;
}

// A control's text against what it is drawn on; contrast 0 when it shows none (a picture, an
// empty or hidden control).
inline TTinta TintaTexto(QWidget* w) {
    if (!w->isVisibleTo(w->window()) || ZonaEnVentana(w).isEmpty())
        return {};
    std::function<void()> quitar, poner;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QString texto = l->text();
        if (texto.trimmed().isEmpty() || l->movie())
            return {};
        quitar = [l] { l->setText(QString()); };
        poner = [l, texto] { l->setText(texto); };
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QString texto = b->text();
        if (texto.trimmed().isEmpty())
            return {};
        // Without its picture both times: a picture beside the text moves when the text goes.
        const QIcon icono = b->icon();
        b->setIcon(QIcon());
        quitar = [b] { b->setText(QString()); };
        poner = [b, texto, icono] {
            b->setText(texto);
            b->setIcon(icono);
        };
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // Without a title the frame would move up: the title is made invisible instead.
        const QString hoja = g->styleSheet();
        if (g->title().trimmed().isEmpty())
            return {};
        quitar = [g, hoja] {
            g->setStyleSheet(hoja + QStringLiteral("QGroupBox { color: transparent; }"));
        };
        poner = [g, hoja] { g->setStyleSheet(hoja); };
    } else {
        return {};
    }
    const auto [con, sin] = DibujarConYSin(w, quitar, poner, 3);
    return MedirTinta(con, sin);
}

inline double ContrasteTexto(QWidget* w) {
    return TintaTexto(w).contraste;
}

// The texts of a bar of parts (the tabs of a tab bar, the sections of a grid's header), each
// measured on its own ground: a chosen tab and the others are drawn in different colours. The
// texts are made see-through by the bar's own style sheet, which wins over the skin's. One
// entry per part that shows text, with the part's text.
inline QList<std::pair<QString, TTinta>> TintasPartes(QWidget* barra) {
    QString regla;
    if (qobject_cast<QTabBar*>(barra))
        regla = QStringLiteral("QTabBar::tab { color: transparent; }");
    else if (qobject_cast<QHeaderView*>(barra))
        regla = QStringLiteral("QHeaderView::section { color: transparent; }");
    // A header draws on its viewport, which covers it wholly.
    auto* vista = qobject_cast<QAbstractScrollArea*>(barra);
    QWidget* superficie = vista ? vista->viewport() : barra;
    const QRect zona = ZonaEnVentana(superficie);
    if (regla.isEmpty() || zona.isEmpty())
        return {};
    // Changing the sheet lays the bar out again (a tab bar scrolls to its current tab): it is
    // laid out so before its parts are taken and the first picture is drawn.
    const QString hoja = barra->styleSheet();
    barra->setStyleSheet(hoja + QStringLiteral("/**/"));
    // What a tab bar's scroll arrows leave free.
    QRect libre = barra->rect();
    for (QToolButton* flecha : barra->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (flecha->isVisible())
            libre.setRight(std::min(libre.right(), flecha->x() - 1));
    QList<std::pair<QString, QRect>> partes;
    if (auto* t = qobject_cast<QTabBar*>(barra)) {
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i) && t->isTabEnabled(i) && !t->tabText(i).trimmed().isEmpty())
                partes.append({t->tabText(i), t->tabRect(i) & libre});
    } else if (auto* h = qobject_cast<QHeaderView*>(barra); h->model()) {
        for (int i = 0; i < h->count(); ++i) {
            const int n = h->logicalIndex(i);
            const QString texto = h->model()->headerData(n, h->orientation()).toString();
            if (h->isSectionHidden(n) || texto.trimmed().isEmpty())
                continue;
            const int pos = h->sectionViewportPosition(n), tam = h->sectionSize(n);
            partes.append({texto, h->orientation() == Qt::Horizontal
                                      ? QRect(pos, 0, tam, h->height())
                                      : QRect(0, pos, h->width(), tam)});
        }
    }
    QList<std::pair<QString, TTinta>> r;
    constexpr int escala = 3;
    const auto [con, sin] = DibujarConYSin(
        superficie, [barra, hoja, regla] { barra->setStyleSheet(hoja + regla); },
        [barra, hoja] { barra->setStyleSheet(hoja); }, escala);
    const QPoint origen = superficie->mapTo(barra->window(), QPoint()) - zona.topLeft();
    for (const auto& [texto, rect] : partes) {
        const QRect trozo =
            QRect((rect.topLeft() + origen) * escala, rect.size() * escala) & con.rect();
        if (!trozo.isEmpty())
            r.append({texto, MedirTinta(con.copy(trozo), sin.copy(trozo))});
    }
    return r;
}

// The box around the pixels that differ at all between two pictures of the same place (empty:
// none), in the pictures' coordinates.
inline QRect Diferencia(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

// How many pixels differ clearly between two pictures of the same size.
inline int PixelesDistintos(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                           std::abs(qBlue(p) - qBlue(q))}) > 40;
        }
    return n;
}

// Whether w drawn disabled is told apart from w drawn enabled: at least one pixel in a
// hundred (and three) changes clearly. Only for a control whose parent is enabled.
// A tick or a faded text changes a dozen pixels or more; a large control one in a hundred.
inline bool SeVeDistinto(const QImage& a, const QImage& b) {
    return PixelesDistintos(a, b) >= std::clamp(a.width() * a.height() / 100, 3, 12);
}

inline bool DesactivadoSeVe(QWidget* w) {
    // Disabling moves the focus away: it comes back, so that the window goes on as it was.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    const bool estaba = w->isEnabled();
    w->setEnabled(true);
    const auto [activo, inactivo] = DibujarConYSin(
        w, [w] { w->setEnabled(false); }, [w, estaba] { w->setEnabled(estaba); });
    if (foco && QApplication::focusWidget() != foco)
        foco->setFocus();
    return SeVeDistinto(activo, inactivo);
}

// Whether a button that can stay pressed in is told apart pressed and released. Its signals
// are held and its group is made non-exclusive for the moment: nothing the button does runs,
// and no other button changes.
inline bool MarcadoSeVe(QAbstractButton* b) {
    const QSignalBlocker bloqueo(b);
    QButtonGroup* grupo = b->group();
    const bool exclusivo = grupo && grupo->exclusive(), autoExclusivo = b->autoExclusive();
    if (grupo)
        grupo->setExclusive(false);
    b->setAutoExclusive(false);
    const bool estaba = b->isChecked();
    const auto [uno, otro] = DibujarConYSin(
        b, [b, estaba] { b->setChecked(!estaba); }, [b, estaba] { b->setChecked(estaba); });
    b->setAutoExclusive(autoExclusivo);
    if (grupo)
        grupo->setExclusive(exclusivo);
    return SeVeDistinto(uno, otro);
}

// Whether a button draws a picture: it drawn with its icon and without it differ clearly.
inline bool MuestraImagen(QAbstractButton* b) {
    const QIcon icono = b->icon();
    const auto [con, sin] = DibujarConYSin(
        b, [b] { b->setIcon(QIcon()); }, [b, icono] { b->setIcon(icono); });
    return PixelesDistintos(con, sin) >= 12;
}

// The least a picture (an icon, a display's segments) needs against what it is drawn on to be
// made out: less than text, which is read.
inline constexpr double ContrasteImagen = 3.0;

// A picture of the size given that draws nothing: its place is kept, so nothing else moves.
inline QIcon IconoVacio(const QSize& tam) {
    QPixmap vacio(tam.isValid() ? tam : QSize(1, 1));
    vacio.fill(Qt::transparent);
    return QIcon(vacio);
}

// A button's picture as drawn while the button is pressed in (checked; a button that cannot
// stay pressed in shows none: contrast 0). Measured against the same button pressed in without
// its picture. Its signals and its group's are held, and it is left as it was.
inline TTinta TintaImagenPulsada(QAbstractButton* b) {
    const QIcon icono = b->icon();
    if (icono.isNull() || !b->isCheckable() || !b->isVisibleTo(b->window()) ||
        ZonaEnVentana(b).isEmpty())
        return {};
    if (auto* t = qobject_cast<QToolButton*>(b);
        t && t->toolButtonStyle() == Qt::ToolButtonTextOnly)
        return {};
    const QSignalBlocker bloqueo(b);
    QButtonGroup* grupo = b->group();
    const QSignalBlocker bloqueoGrupo(grupo);
    const bool exclusivo = grupo && grupo->exclusive(), autoExclusivo = b->autoExclusive();
    if (grupo)
        grupo->setExclusive(false);
    b->setAutoExclusive(false);
    const bool marcado = b->isChecked();
    b->setChecked(true);
    const QIcon vacio = IconoVacio(icono.actualSize(b->iconSize()));
    const auto [con, sin] = DibujarConYSin(
        b, [b, &vacio] { b->setIcon(vacio); }, [b, &icono] { b->setIcon(icono); });
    b->setChecked(marcado);
    b->setAutoExclusive(autoExclusivo);
    if (grupo)
        grupo->setExclusive(exclusivo);
    return MedirTinta(con, sin);
}

// The plain delegate, drawing every entry with its picture's place empty.
class TDelegadoSinImagen : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        if (o->features & QStyleOptionViewItem::HasDecoration)
            o->icon = IconoVacio(o->decorationSize);
    }
};

// The pictures of a few entries a list, tree or grid shows, each drawn as the chosen entry
// and measured against the same entry chosen without its picture. Only entries the plain
// delegate draws, with a picture (not a colour) for decoration. The choice is made with the
// selection's signals held, so nothing the window does on a choice runs, and put back after.
inline QList<std::pair<QString, TTinta>> TintasImagenesElegidas(QAbstractItemView* v) {
    constexpr int kEntradas = 4;
    QItemSelectionModel* seleccion = v->selectionModel();
    QWidget* superficie = v->viewport();
    const QRect zona = ZonaEnVentana(superficie);
    if (!v->model() || !seleccion || v->selectionMode() == QAbstractItemView::NoSelection ||
        zona.isEmpty() || !v->itemDelegate() ||
        typeid(*v->itemDelegate()) != typeid(QStyledItemDelegate))
        return {};
    const auto conImagen = [v](const QModelIndex& i) {
        const QVariant d = i.data(Qt::DecorationRole);
        const int tipo = d.typeId();
        return (tipo == QMetaType::QIcon || tipo == QMetaType::QPixmap ||
                tipo == QMetaType::QImage) &&
               i.flags().testFlag(Qt::ItemIsSelectable) && i.flags().testFlag(Qt::ItemIsEnabled) &&
               v->itemDelegateForIndex(i) == v->itemDelegate();
    };
    std::vector<QPersistentModelIndex> entradas;
    std::set<QPersistentModelIndex> vistas;
    for (int y = 1; y < superficie->height() && int(entradas.size()) < kEntradas; y += 4)
        for (int x = 1; x < superficie->width() && int(entradas.size()) < kEntradas; x += 16) {
            const QModelIndex i = v->indexAt(QPoint(x, y));
            if (i.isValid() && vistas.insert(i).second && conImagen(i))
                entradas.push_back(i);
        }
    if (entradas.empty())
        return {};
    const QItemSelection antes = seleccion->selection();
    const QPersistentModelIndex actual = seleccion->currentIndex();
    const QSignalBlocker bloqueo(seleccion);
    QAbstractItemDelegate* delegado = v->itemDelegate();
    TDelegadoSinImagen sinImagen;
    QItemSelectionModel::SelectionFlags como = QItemSelectionModel::ClearAndSelect;
    if (v->selectionBehavior() == QAbstractItemView::SelectRows)
        como |= QItemSelectionModel::Rows;
    else if (v->selectionBehavior() == QAbstractItemView::SelectColumns)
        como |= QItemSelectionModel::Columns;
    const QPoint origen = superficie->mapFrom(v->window(), zona.topLeft());
    QList<std::pair<QString, TTinta>> r;
    for (const QPersistentModelIndex& i : entradas) {
        seleccion->select(i, como);
        const auto [con, sin] = DibujarConYSin(
            superficie, [v, &sinImagen] { v->setItemDelegate(&sinImagen); },
            [v, delegado] { v->setItemDelegate(delegado); });
        const QRect trozo = v->visualRect(i).translated(-origen) & con.rect();
        if (!trozo.isEmpty())
            r.append({i.data().toString(), MedirTinta(con.copy(trozo), sin.copy(trozo))});
    }
    seleccion->select(antes, QItemSelectionModel::ClearAndSelect);
    seleccion->setCurrentIndex(actual, QItemSelectionModel::NoUpdate);
    superficie->update();
    return r;
}

// The picture of a tab bar's chosen tab, against the same tab without it.
inline TTinta TintaImagenPestana(QTabBar* t) {
    const int i = t->currentIndex();
    const QRect zona = ZonaEnVentana(t);
    if (i < 0 || t->tabIcon(i).isNull() || zona.isEmpty())
        return {};
    const QIcon icono = t->tabIcon(i);
    const QIcon vacio = IconoVacio(icono.actualSize(t->iconSize()));
    const auto [con, sin] = DibujarConYSin(
        t, [t, i, &vacio] { t->setTabIcon(i, vacio); },
        [t, i, &icono] { t->setTabIcon(i, icono); });
    const QRect trozo = t->tabRect(i).translated(-t->mapFrom(t->window(), zona.topLeft()));
    return MedirTinta(con.copy(trozo & con.rect()), sin.copy(trozo & sin.rect()));
}

// A segment display's figures against its own ground.
inline TTinta TintaCifras(TVDRDigit* d) {
    const QString texto = d->Text();
    if (texto.trimmed().isEmpty() || !d->isVisibleTo(d->window()) || ZonaEnVentana(d).isEmpty())
        return {};
    const auto [con, sin] = DibujarConYSin(
        d, [d] { d->SetText(QString()); }, [d, texto] { d->SetText(texto); });
    return MedirTinta(con, sin);
}

// The controls whose disabled look matters: what the user clicks or types into.
inline bool EsControl(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

// Controls left out of a check, each with its reason. Matched on "parent/class#objectName"
// (the parent's objectName) by a regular expression.
enum class TComprobacion { Contraste, Desactivado, Imagen };
struct TExcepcionAspecto {
    TComprobacion que;
    const char* patron;
    const char* motivo;
};
inline const TExcepcionAspecto ExcepcionesAspecto[] = {
    {TComprobacion::Contraste, "#HoyDia2$",
     "the day number's shadow: a picture under the number, not text to read"},
    {TComprobacion::Contraste, "#HoyDia$",
     "drawn on its own grey shadow; its tests measure it with the shadow hidden"},
    {TComprobacion::Imagen, "/QListWidget#LB$",
     "the appointment classes: each entry's picture is its class's colour, the meaning itself"},
    {TComprobacion::Contraste, "^PanelCalendario/",
     "the wallpaper calendar's preview: its texts in the colours the user picks, on the user's "
     "picture, as the wallpaper will show them"},
};

inline bool Exceptuado(QWidget* w, TComprobacion que) {
    const QString nombre = (w->parentWidget() ? w->parentWidget()->objectName() : QString()) +
                           QLatin1Char('/') + QLatin1String(w->metaObject()->className()) +
                           QLatin1Char('#') + w->objectName();
    return std::any_of(
        std::begin(ExcepcionesAspecto), std::end(ExcepcionesAspecto),
        [&](const TExcepcionAspecto& e) {
            return e.que == que &&
                   QRegularExpression(QLatin1String(e.patron)).match(nombre).hasMatch();
        });
}

// Every fault of a shown window: texts (of labels, buttons, group titles, tabs and grid
// headers) under 4.5:1 on what they are drawn on; pictures of pressed buttons and chosen
// entries, and a display's figures, under 3:1; and controls that look the same disabled as
// enabled. One line each, with the control's class and name.
inline QStringList FallosAspecto(QWidget* ventana) {
    QStringList fallos;
    const auto nombre = [](QWidget* w) {
        return QStringLiteral("%1#%2").arg(QLatin1String(w->metaObject()->className()),
                                           w->objectName());
    };
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        auto* cabecera = qobject_cast<QHeaderView*>(w);
        if (w->window() != ventana || !w->isVisibleTo(ventana) ||
            ZonaEnVentana(cabecera ? cabecera->viewport() : w).isEmpty())
            continue;
        if (w->isEnabled() && !Exceptuado(w, TComprobacion::Contraste)) {
            const double k = ContrasteTexto(w);
            if (k > 0 && k < ContrasteLegible)
                fallos << QStringLiteral("%1: contraste %2").arg(nombre(w)).arg(k, 0, 'f', 2);
            for (const auto& [texto, tinta] : TintasPartes(w))
                if (tinta.contraste > 0 && tinta.contraste < ContrasteLegible)
                    fallos << QStringLiteral("%1 «%2»: contraste %3")
                                  .arg(nombre(w), texto)
                                  .arg(tinta.contraste, 0, 'f', 2);
        }
        // Pictures on pressed buttons and chosen entries, and a display's figures.
        if (w->isEnabled() && !Exceptuado(w, TComprobacion::Imagen)) {
            const auto anotar = [&](const QString& que, const TTinta& t) {
                if (t.contraste > 0 && t.contraste < ContrasteImagen)
                    fallos << QStringLiteral("%1%2: contraste %3")
                                  .arg(nombre(w), que)
                                  .arg(t.contraste, 0, 'f', 2);
            };
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                anotar(QStringLiteral(" imagen pulsada"), TintaImagenPulsada(b));
            if (auto* t = qobject_cast<QTabBar*>(w))
                anotar(QStringLiteral(" imagen de la pestaña elegida"), TintaImagenPestana(t));
            if (auto* v = qobject_cast<QAbstractItemView*>(w))
                for (const auto& [texto, tinta] : TintasImagenesElegidas(v))
                    anotar(QStringLiteral(" «%1» imagen elegida").arg(texto), tinta);
            if (auto* d = dynamic_cast<TVDRDigit*>(w))
                anotar(QStringLiteral(" cifras"), TintaCifras(d));
        }
        // A combo box's or spin box's own line edit is drawn by it and checked with it.
        const bool parte = qobject_cast<QComboBox*>(w->parentWidget()) ||
                           qobject_cast<QAbstractSpinBox*>(w->parentWidget());
        if (EsControl(w) && !parte && (!w->parentWidget() || w->parentWidget()->isEnabled()) &&
            !Exceptuado(w, TComprobacion::Desactivado) && !DesactivadoSeVe(w))
            fallos << QStringLiteral("%1: desactivado igual que activo").arg(nombre(w));
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (b && b->isCheckable() && b->isEnabled() && !MarcadoSeVe(b))
            fallos << QStringLiteral("%1: pulsado igual que suelto").arg(nombre(w));
    }
    return fallos;
}

} // namespace prueba
