// Every window of the program, in every shipped skin, on the screen this run was given (800x600
// and 1280x900, see CMakeLists.txt): the window with a desktop's frame and its menus fit the
// screen's available area, and no caption the user reads (label, button, tab, group title, grid
// header, a caption beside a menu arrow) is cut. The same walk judges the pixels: each text reads
// at 4.5:1 or more on what is drawn behind it, and each control looks different disabled, and
// pressed in, from how it looks enabled and released.
#include "aspecto_prueba.h"
#include "recorrido_ventanas.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMargins>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <set>
#include <vector>

namespace {

const QStringList kSkins = {QStringLiteral("Estandar"), QStringLiteral("Grafito"),
                            QStringLiteral("Oceano")};

// The frame a window manager draws around a window without its own: a 25-pixel title bar and
// 4-pixel borders. The offscreen platform draws none, so the check adds it.
const QMargins kMarcoEscritorio(4, 25, 4, 4);

QRect ConMarco(const QWidget* ventana) {
    return ventana->windowFlags().testFlag(Qt::FramelessWindowHint)
               ? ventana->geometry()
               : ventana->geometry().marginsAdded(kMarcoEscritorio);
}

// Room a window title needs beside its text in a desktop's title bar: the window's icon and
// its three buttons.
constexpr int kMarcoTitulo = 120;

QString SinAtajo(QString t) {
    t.replace(QLatin1String("&&"), QChar(0x1));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(0x1), QLatin1Char('&'));
    return t;
}

int Ancho(const QFontMetrics& fm, const QString& texto) {
    int ancho = 0;
    for (const QString& linea : texto.split(QLatin1Char('\n')))
        ancho = std::max(ancho, fm.horizontalAdvance(linea));
    return ancho;
}

QString Nombre(const QWidget* w) {
    QString n = w->objectName();
    for (const QWidget* p = w->parentWidget(); n.isEmpty() && p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            n = QStringLiteral("(en %1)").arg(p->objectName());
    return QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') + n;
}

// A caption shortened on purpose: elided, with the whole text as its tooltip.
bool ElididoConAyuda(const QWidget* w, const QString& texto) {
    return texto.contains(QChar(0x2026)) && !w->toolTip().isEmpty();
}

// What a label needs, when its text does not fit: empty when it fits.
QString LabelCortada(const QLabel* l) {
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return {};
    const QRect sitio =
        l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int sangria = l->indent() > 0 ? l->indent() : 0;
    const bool rico = Qt::mightBeRichText(l->text()) && l->textFormat() != Qt::PlainText;
    if (l->wordWrap() || rico) {
        QTextDocument d;
        d.setDefaultFont(l->font());
        d.setDocumentMargin(0);
        if (rico)
            d.setHtml(l->text());
        else
            d.setPlainText(l->text());
        if (!l->wordWrap()) {
            const int ancho = int(std::ceil(d.idealWidth()));
            return ancho > sitio.width() - sangria
                       ? QStringLiteral("ancho %1 > %2").arg(ancho).arg(sitio.width())
                       : QString();
        }
        d.setTextWidth(sitio.width() - sangria);
        const int alto = int(std::ceil(d.size().height()));
        return alto > sitio.height() + 1
                   ? QStringLiteral("alto %1 > %2").arg(alto).arg(sitio.height())
                   : QString();
    }
    const QString texto = SinAtajo(l->text());
    const int ancho = Ancho(l->fontMetrics(), texto);
    if (ancho <= sitio.width() - sangria || ElididoConAyuda(l, texto))
        return {};
    return QStringLiteral("ancho %1 > %2").arg(ancho).arg(sitio.width() - sangria);
}

QString BotonCortado(const QAbstractButton* b) {
    const QString texto = SinAtajo(b->text());
    if (texto.isEmpty())
        return {};
    if (auto* t = qobject_cast<const QToolButton*>(b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (t->toolButtonStyle() == Qt::ToolButtonFollowStyle && !t->icon().isNull()))
            return {};
    }
    // The style's own measure of what the button needs, against what it has: a button drawn
    // narrower than that cuts its caption.
    const QSize necesita = b->sizeHint();
    if (b->width() >= necesita.width() || ElididoConAyuda(b, texto))
        return {};
    // A push button's hint adds the style's margins; the caption itself is what must fit.
    if (auto* p = qobject_cast<const QPushButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(p);
        o.text = p->text();
        o.icon = p->icon();
        o.iconSize = p->iconSize();
        if (p->menu())
            o.features |= QStyleOptionButton::HasMenu;
        const QRect dentro = p->style()->subElementRect(QStyle::SE_PushButtonContents, &o, p);
        int ancho = Ancho(p->fontMetrics(), texto);
        if (!p->icon().isNull())
            ancho += p->iconSize().width() + 4;
        if (p->menu())
            ancho += p->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &o, p);
        return ancho > dentro.width()
                   ? QStringLiteral("ancho %1 > %2").arg(ancho).arg(dentro.width())
                   : QString();
    }
    return QStringLiteral("ancho %1 > %2").arg(necesita.width()).arg(b->width());
}

// Where a button's caption is drawn: the pixels that change when the caption goes.
QRect PixelesDelTexto(QToolButton* t) {
    const QImage entero = t->grab().toImage();
    const QString texto = t->text();
    t->setText(QString());
    const QImage sinTexto = t->grab().toImage();
    t->setText(texto);
    return prueba::Diferencia(entero, sinTexto);
}

// A tool button with a menu draws the menu's arrow inside it: drawn with and without its
// caption and with and without its menu, the caption's pixels and the arrow's must not meet.
QString FlechaSobreTexto(QToolButton* t) {
    if (!t->menu() || t->text().isEmpty() ||
        (!t->icon().isNull() && t->toolButtonStyle() == Qt::ToolButtonIconOnly))
        return {};
    const QRect letras = PixelesDelTexto(t);
    const QImage entero = t->grab().toImage();
    QMenu* menu = t->menu();
    t->setMenu(nullptr);
    const QImage sinFlecha = t->grab().toImage();
    t->setMenu(menu);
    const QRect flecha = prueba::Diferencia(entero, sinFlecha);
    if (letras.isEmpty() || flecha.isEmpty() || !letras.adjusted(0, 0, 1, 0).intersects(flecha))
        return {};
    return QStringLiteral("el texto (x %1-%2) toca la flecha del menú (x %3-%4)")
        .arg(letras.left())
        .arg(letras.right())
        .arg(flecha.left())
        .arg(flecha.right());
}

// A tool button that shows its caption without a picture: the caption's pixels stay off the
// button's edges (a caption wider than the button runs over its border and is cut there).
QString LetrasEnElBorde(QToolButton* t) {
    if (t->text().isEmpty() || !t->icon().isNull() || t->width() < 4)
        return {};
    const QRect letras = PixelesDelTexto(t);
    if (letras.isEmpty() || (letras.left() > 1 && letras.right() < t->width() - 2))
        return {};
    return QStringLiteral("el texto (x %1-%2) llega al borde (ancho %3)")
        .arg(letras.left())
        .arg(letras.right())
        .arg(t->width());
}

QString PestanasCortadas(const QTabBar* t) {
    // The bar's scroll arrows show when its tabs do not fit: some hide behind them.
    for (const QToolButton* flecha : t->findChildren<QToolButton*>())
        if (flecha->isVisible())
            return QStringLiteral("pestañas tras las flechas");
    QStringList cortadas;
    const int hueco = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
    for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i) || !t->tabToolTip(i).isEmpty())
            continue;
        int ancho = Ancho(t->fontMetrics(), SinAtajo(t->tabText(i))) + hueco;
        if (!t->tabIcon(i).isNull())
            ancho += t->iconSize().width() + 4;
        const QRect r = t->tabRect(i);
        if (std::max(r.width(), r.height()) < ancho)
            cortadas << QStringLiteral("%1 (%2 > %3)")
                            .arg(t->tabText(i))
                            .arg(ancho)
                            .arg(std::max(r.width(), r.height()));
    }
    return cortadas.isEmpty()
               ? QString()
               : QStringLiteral("pestañas cortadas: ") + cortadas.join(QStringLiteral(", "));
}

QString GrupoCortado(const QGroupBox* g) {
    if (g->title().isEmpty())
        return {};
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable())
        o.subControls |= QStyle::SC_GroupBoxCheckBox;
    o.lineWidth = 1;
    const QRect etiqueta =
        g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    const int ancho = Ancho(g->fontMetrics(), SinAtajo(g->title()));
    if (etiqueta.left() + ancho > g->width())
        return QStringLiteral("ancho %1 > %2").arg(etiqueta.left() + ancho).arg(g->width());
    return {};
}

QString CabeceraCortada(const QHeaderView* h) {
    if (h->orientation() != Qt::Horizontal || !h->model())
        return {};
    QStringList cortadas;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
            continue;
        // Sections scrolled out of sight are not drawn.
        const int x = h->sectionViewportPosition(i);
        if (x >= h->viewport()->width() || x + h->sectionSize(i) <= 0)
            continue;
        const QString texto = h->model()->headerData(i, Qt::Horizontal).toString();
        if (texto.isEmpty())
            continue;
        QFont f = h->font();
        const QVariant fuente = h->model()->headerData(i, Qt::Horizontal, Qt::FontRole);
        if (fuente.isValid())
            f = fuente.value<QFont>();
        const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const int ancho = Ancho(QFontMetrics(f), texto) + 2 * margen;
        if (ancho > h->sectionSize(i))
            cortadas << QStringLiteral("%1 (%2 > %3)").arg(texto).arg(ancho).arg(h->sectionSize(i));
    }
    return cortadas.isEmpty()
               ? QString()
               : QStringLiteral("columnas cortadas: ") + cortadas.join(QStringLiteral(", "));
}

QString ComboCortado(const QComboBox* c) {
    if (c->isEditable() || c->currentText().isEmpty())
        return {};
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = false;
    o.currentText = c->currentText();
    const QRect campo =
        c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
    int ancho = Ancho(c->fontMetrics(), c->currentText());
    if (!c->itemIcon(c->currentIndex()).isNull())
        ancho += c->iconSize().width() + 4;
    return ancho > campo.width() ? QStringLiteral("ancho %1 > %2").arg(ancho).arg(campo.width())
                                 : QString();
}

// The captions this view shows that are cut, one line each.
QStringList Cortes(QWidget* ventana) {
    QStringList r;
    const auto anotar = [&r](const QWidget* w, const QString& texto, const QString& falta) {
        if (!falta.isEmpty())
            r << QStringLiteral("%1 «%2»: %3").arg(Nombre(w), texto, falta);
    };
    // A borderless window (a picture window) shows no title bar.
    if (ventana->isWindow() && !ventana->windowTitle().isEmpty() &&
        !ventana->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        QFont f = QGuiApplication::font();
        f.setBold(true);
        const int ancho = QFontMetrics(f).horizontalAdvance(ventana->windowTitle()) + kMarcoTitulo;
        if (ancho > ventana->width())
            anotar(ventana, ventana->windowTitle(),
                   QStringLiteral("título %1 > %2").arg(ancho).arg(ventana->width()));
    }
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            anotar(l, l->text(), LabelCortada(l));
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            anotar(b, b->text(), BotonCortado(b));
            if (auto* t = qobject_cast<QToolButton*>(b)) {
                anotar(t, t->text(), FlechaSobreTexto(t));
                anotar(t, t->text(), LetrasEnElBorde(t));
            }
        } else if (auto* t = qobject_cast<QTabBar*>(w))
            anotar(t, QString(), PestanasCortadas(t));
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            anotar(h, QString(), CabeceraCortada(h));
        else if (auto* c = qobject_cast<QComboBox*>(w))
            anotar(c, c->currentText(), ComboCortado(c));
        if (auto* g = qobject_cast<QGroupBox*>(w))
            anotar(g, g->title(), GrupoCortado(g));
    }
    return r;
}

// Known faults still open, each with why it is not mended yet: the view (its start) and the
// control's name (empty: the window's size). Anything else that is cut or too big fails.
struct TExcepcion {
    const char* vista;
    const char* control;
    const char* motivo;
};
const std::vector<TExcepcion> kExcepciones = {};

bool Exceptuado(const QString& vista, const QString& linea) {
    for (const TExcepcion& e : kExcepciones) {
        if (!vista.startsWith(QLatin1String(e.vista)))
            continue;
        if (!*e.control
                ? !linea.contains(QLatin1Char(' '))
                : linea.contains(QLatin1Char(' ') + QLatin1String(e.control) + QLatin1Char(' ')))
            return true;
    }
    return false;
}

class Ventanas : public ::testing::TestWithParam<QString> {};

TEST(SkinsRecorridas, SonTodasLasDelPrograma) {
    QStringList skins = prueba::SkinsDelPrograma();
    skins.sort();
    EXPECT_EQ(skins, kSkins);
}

TEST_P(Ventanas, CabenEnLaPantallaSeLeenYNoCortanSusTextos) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize pantalla = area.size();
    std::set<QString> vistas;
    QStringList grandes, cortes, aspecto;
    prueba::RecorrerVentanas(GetParam(), [&](const QString& vista, QWidget* w) {
        vistas.insert(vista);
        for (const QString& f : prueba::FallosAspecto(w))
            aspecto << vista + QStringLiteral(": ") + f;
        // The window with its frame: as large as the available area at most, and inside it
        // unless parked wholly off the screen.
        const QRect marco = ConMarco(w->window());
        if ((marco.width() > pantalla.width() || marco.height() > pantalla.height() ||
             (marco.intersects(area) && !area.contains(marco))) &&
            !Exceptuado(vista, QString()))
            grandes << QStringLiteral("%1: %2x%3 en (%4,%5) con su marco")
                           .arg(vista)
                           .arg(marco.width())
                           .arg(marco.height())
                           .arg(marco.x())
                           .arg(marco.y());
        for (const QString& c : Cortes(w))
            if (!Exceptuado(vista, c))
                cortes << vista + QStringLiteral(": ") + c;
        // A menu sizes itself to its items: it cuts none unless the screen cannot hold it
        // (wider: cut; taller: items behind scroll arrows).
        for (QMenu* m : w->findChildren<QMenu*>()) {
            m->ensurePolished();
            const QSize h = m->sizeHint();
            if (h.width() > pantalla.width() || h.height() > pantalla.height())
                grandes << QStringLiteral("%1: menú %2 «%3» %4x%5")
                               .arg(vista, m->objectName(), m->title())
                               .arg(h.width())
                               .arg(h.height());
        }
    });
    EXPECT_GT(vistas.size(), 40u);
    cortes.removeDuplicates();
    EXPECT_TRUE(grandes.isEmpty()) << "Más grandes que la pantalla:\n"
                                   << grandes.join('\n').toStdString();
    EXPECT_TRUE(cortes.isEmpty()) << "Textos cortados:\n" << cortes.join('\n').toStdString();
    aspecto.removeDuplicates();
    EXPECT_TRUE(aspecto.isEmpty()) << "Textos que no se leen o estados que no se ven:\n"
                                   << aspecto.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Skins, Ventanas, ::testing::ValuesIn(kSkins),
                         [](const auto& info) { return info.param.toStdString(); });

} // namespace
