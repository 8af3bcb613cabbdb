#include "conducta.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

// What a window manager's title bar and borders take when the window is not yet mapped (or
// the platform does not say): a common desktop theme's.
const QMargins kMarcoSupuesto(4, 25, 4, 4);

// The window manager reports the frame a while after mapping the window.
constexpr int kEsperaMarco = 300;

bool Encuadrable(const QWidget* w) {
    if (!w || !w->isWindow())
        return false;
    const Qt::WindowType tipo = w->windowType();
    if (tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::SplashScreen ||
        tipo == Qt::Desktop || tipo == Qt::SubWindow)
        return false;
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// A text field where Tab types a tab: Ctrl+Tab and Ctrl+Shift+Tab take the focus on.
bool SalirDelTexto(QObject* objeto, const QKeyEvent* tecla) {
    const bool atras = tecla->key() == Qt::Key_Backtab ||
                       (tecla->key() == Qt::Key_Tab && tecla->modifiers() & Qt::ShiftModifier);
    if ((tecla->key() != Qt::Key_Tab && tecla->key() != Qt::Key_Backtab) ||
        !(tecla->modifiers() & Qt::ControlModifier) || tecla->modifiers() & Qt::AltModifier)
        return false;
    auto* campo = qobject_cast<QWidget*>(objeto);
    if (!qobject_cast<QTextEdit*>(campo) && !qobject_cast<QPlainTextEdit*>(campo))
        return false;
    // A plain Tab to the window moves the focus along its chain from the focused field.
    QKeyEvent paso(QEvent::KeyPress, atras ? Qt::Key_Backtab : Qt::Key_Tab,
                   atras ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(campo->window(), &paso);
    return true;
}

// Enter on a focused button outside a dialog (where Enter is the default button's) presses it,
// as Space does.
bool PulsarConIntro(QObject* objeto, const QKeyEvent* tecla) {
    if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) ||
        (tecla->modifiers() & ~Qt::KeypadModifier) || tecla->isAutoRepeat())
        return false;
    auto* boton = qobject_cast<QAbstractButton*>(objeto);
    if (!boton || !boton->isEnabled() || !boton->hasFocus() ||
        (!qobject_cast<QToolButton*>(boton) && !qobject_cast<QPushButton*>(boton)) ||
        qobject_cast<QDialog*>(boton->window()))
        return false;
    boton->animateClick();
    return true;
}

class TFiltroConducta : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const QEvent::Type tipo = evento->type();
        if (tipo == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            return SalirDelTexto(objeto, tecla) || PulsarConIntro(objeto, tecla);
        }
        if (tipo != QEvent::Show && tipo != QEvent::Resize)
            return false;
        auto* w = qobject_cast<QWidget*>(objeto);
        if (!Encuadrable(w) || (tipo == QEvent::Resize && !w->isVisible()))
            return false;
        EncuadrarVentana(w);
        if (tipo == QEvent::Show) {
            QPointer<QWidget> ventana(w);
            QTimer::singleShot(kEsperaMarco, w, [ventana] {
                if (ventana && ventana->isVisible() && Encuadrable(ventana))
                    EncuadrarVentana(ventana);
            });
        }
        return false;
    }
};

} // namespace

QMargins MarcoVentana(const QWidget* ventana) {
    if (!ventana || ventana->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (ventana->isVisible()) {
        const QRect marco = ventana->frameGeometry();
        const QRect cliente = ventana->geometry();
        const QMargins real(cliente.left() - marco.left(), cliente.top() - marco.top(),
                            marco.right() - cliente.right(), marco.bottom() - cliente.bottom());
        // A frame of a few pixels is the platform's placeholder, not a title bar.
        if (real.top() > kMarcoSupuesto.left())
            return real;
    }
    return kMarcoSupuesto;
}

QRect AreaCliente(const QWidget* ventana) {
    const QScreen* pantalla =
        ventana && ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    const QRect libre = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 800, 600);
    return libre.marginsRemoved(MarcoVentana(ventana));
}

void EncuadrarVentana(QWidget* ventana) {
    if (!Encuadrable(ventana))
        return;
    const QRect area = AreaCliente(ventana);
    if (area.isEmpty())
        return;
    const QSize tam = ventana->size();
    const QSize cabe = tam.boundedTo(area.size()).expandedTo(ventana->minimumSize());
    if (cabe != tam)
        ventana->resize(cabe);
    // A window placed off the screen on purpose (parked) stays there.
    const QRect g = ventana->geometry();
    const QRect pantalla = area.marginsAdded(MarcoVentana(ventana));
    if (!g.intersects(pantalla))
        return;
    QPoint p = g.topLeft();
    p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - g.width())));
    p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - g.height())));
    // move() places the frame where the platform knows it; geometry() is the client area.
    if (p != g.topLeft())
        ventana->move(p - (g.topLeft() - ventana->pos()));
}

void InstalarConductaVentanas() {
    static TFiltroConducta* filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new TFiltroConducta(qApp);
    qApp->installEventFilter(filtro);
}

void AbrirConF10(QMenuBar* barra) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), barra->window());
    QObject::connect(f10, &QShortcut::activated, barra, [barra] {
        for (QAction* a : barra->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                barra->setFocus(Qt::ShortcutFocusReason);
                barra->setActiveAction(a);
                return;
            }
    });
}
