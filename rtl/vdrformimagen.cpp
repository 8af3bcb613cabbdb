/*
 * TVDRForm hooks a top-level widget through an event filter. Paint events draw the background
 * picture, either tiled or stretched once into a cached copy. Left-button drags move the window
 * and snap it to the screen edges. The filter returns false, so the form's own handlers still run
 * after it. The cached copy is rebuilt on the next paint after the picture or the scale changes,
 * and that rebuild also schedules removal of the border. Window flags change only through
 * CambiarBandera, which shows a visible window again.
 */
#include "vdrformimagen.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <stdexcept>

namespace {
// Within kZonaIman pixels of an edge the window snaps to it; dragging more than kSoltarIman pixels
// from the press point along that axis releases it.
constexpr int kZonaIman = 19;
constexpr int kSoltarIman = 20;
} // namespace

TVDRForm::TVDRForm(QWidget* form) : QObject(form), form_(form) {
    if (!form || !form->isWindow())
        throw std::invalid_argument("TVDRForm necesita un formulario como propietario");
    // Set as soon as the form starts being destroyed, so the destructor does not try to undo its
    // changes on a dying form.
    connect(form, &QObject::destroyed, this, [this] { formMuriendo_ = true; });
    form->installEventFilter(this);
}

// On a living form every change is undone: the event filter, any mask and the frameless flag.
TVDRForm::~TVDRForm() {
    if (!form_ || formMuriendo_)
        return;
    form_->removeEventFilter(this);
    form_->clearMask();
    CambiarBandera(Qt::FramelessWindowHint, false);
}

// Does nothing when the flag already has the wanted state, so the window is not needlessly hidden
// and shown again.
void TVDRForm::CambiarBandera(Qt::WindowType bandera, bool activa) {
    if (!form_ || form_->windowFlags().testFlag(bandera) == activa)
        return;
    const bool visible = form_->isVisible();
    form_->setWindowFlag(bandera, activa);
    if (visible)
        form_->show(); // changing the flags hides a window
}

void TVDRForm::SetFondo(const QPixmap& fondo) {
    fondo_ = fondo;
    bufferListo_ = false;
    if (form_)
        form_->update();
}

// Each size is scaled by (100 + n)/100 in integer arithmetic: with n = 10 a 200-pixel width
// becomes 220, and with n = -10 it becomes 180. Calls add up, so two calls with 10 give 242.
void TVDRForm::SetEscala(int n) {
    if (n == 0 || !form_)
        return;
    escala_ = n;
    const auto escalar = [n](int v) { return v * (100 + n) / 100; };
    // Controls placed by hand grow with the form; a layout places its own.
    if (!form_->layout())
        for (QWidget* hijo : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            hijo->setGeometry(escalar(hijo->x()), escalar(hijo->y()), escalar(hijo->width()),
                              escalar(hijo->height()));
    form_->resize(escalar(form_->width()), escalar(form_->height()));
    bufferListo_ = false;
    form_->update();
}

void TVDRForm::QuitarBorde() {
    CambiarBandera(Qt::FramelessWindowHint, true);
}

// Tiling draws one column and one row more than fit whole, so the right and bottom edges are
// covered; a 250-wide form with a 100-wide picture gets 3 columns. The stretched copy ignores the
// aspect ratio and is made only when bufferListo_ is false.
void TVDRForm::Paint() {
    if (!form_ || fondo_.isNull())
        return;
    QPainter p(form_);
    if (Wallpaper) {
        const int columnas = form_->width() / fondo_.width() + 1;
        const int filas = form_->height() / fondo_.height() + 1;
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < columnas; ++c)
                p.drawPixmap(c * fondo_.width(), f * fondo_.height(), fondo_);
        return;
    }
    if (!bufferListo_) {
        buffer_ = fondo_.scaled(form_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        bufferListo_ = true;
        // Not while painting: changing the window's flags recreates it.
        QMetaObject::invokeMethod(this, &TVDRForm::QuitarBorde, Qt::QueuedConnection);
    }
    p.drawPixmap(0, 0, buffer_);
}

void TVDRForm::FormMouseDown(Qt::MouseButton boton, QPoint local) {
    if (boton == Qt::LeftButton)
        pulsado_ = local;
}

// Because the press point is in form coordinates and the form follows the mouse, dx and dy are the
// mouse's motion since the last move. While an axis is snapped the form stays put, so the offset
// grows until it passes kSoltarIman and frees both edges of that axis. Edges are measured from 0
// to the screen's width and height, using 800 by 600 when the form has no screen. For example, on
// a 1920-wide screen with a 400-wide frame, x = 1510 ends within 19 of 1920, so x becomes 1520.
void TVDRForm::FormMouseMove(QPoint local) {
    if (!form_ || pulsado_ == QPoint(-1, -1))
        return;
    const int dx = local.x() - pulsado_.x();
    const int dy = local.y() - pulsado_.y();
    if ((fijoIzq_ || fijoDer_) && std::abs(dx) > kSoltarIman)
        fijoIzq_ = fijoDer_ = false;
    if ((fijoArr_ || fijoAba_) && std::abs(dy) > kSoltarIman)
        fijoArr_ = fijoAba_ = false;
    int x = form_->x();
    int y = form_->y();
    if (!fijoIzq_ && !fijoDer_)
        x += dx;
    if (!fijoArr_ && !fijoAba_)
        y += dy;
    const QRect pantalla = form_->screen() ? form_->screen()->geometry() : QRect(0, 0, 800, 600);
    const int ancho = form_->frameGeometry().width();
    const int alto = form_->frameGeometry().height();
    if (x >= -kZonaIman && x <= kZonaIman) {
        x = 0;
        fijoIzq_ = true;
    }
    if (x + ancho >= pantalla.width() - kZonaIman && x + ancho <= pantalla.width() + kZonaIman) {
        x = pantalla.width() - ancho;
        fijoDer_ = true;
    }
    if (y >= -kZonaIman && y <= kZonaIman) {
        y = 0;
        fijoArr_ = true;
    }
    if (y + alto >= pantalla.height() - kZonaIman && y + alto <= pantalla.height() + kZonaIman) {
        y = pantalla.height() - alto;
        fijoAba_ = true;
    }
    form_->move(x, y);
}

void TVDRForm::FormMouseUp(Qt::MouseButton, QPoint) {
    pulsado_ = QPoint(-1, -1);
}

void TVDRForm::FormOnTop() {
    CambiarBandera(Qt::WindowStaysOnTopHint, true);
    if (form_)
        form_->update();
}

void TVDRForm::FormNormal() {
    CambiarBandera(Qt::WindowStaysOnTopHint, false);
    if (form_)
        form_->update();
}

// Only the form's own events are handled, and mouse positions are passed in form coordinates.
bool TVDRForm::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != form_)
        return false;
    switch (evento->type()) {
    case QEvent::Paint:
        Paint();
        break;
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(evento);
        FormMouseDown(m->button(), m->position().toPoint());
        break;
    }
    case QEvent::MouseMove:
        FormMouseMove(static_cast<QMouseEvent*>(evento)->position().toPoint());
        break;
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(evento);
        FormMouseUp(m->button(), m->position().toPoint());
        break;
    }
    default:
        break;
    }
    return false; // the form's own handlers run afterwards
}
