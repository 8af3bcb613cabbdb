/*
 * Implements the planner widgets on top of the shared grid helpers. A base class keeps the item
 * source, the selection, the colours and the filter; it asks the source for its visible date range
 * when shown and on every paint, and leaves drawing to each planner's Pintar, with a flag telling
 * screen from printer. The day planner recomputes item rectangles from its grid on every call and
 * uses them to paint, hit-test, drag items to move or resize them, and place an in-place line
 * editor whose closing saves or removes the item. The month planner keeps the rectangles of its
 * last screen paint and hit-tests against them. The year planner marks days that have items and
 * lists their texts in a tooltip.
 */
#include "planificadores.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A text wrapped between words into the whole lines its box holds, the last one shortened with
// "…" when text is left over; a word wider than the box is shortened with "…" on its line.
void TextoEnCaja(QPainter& p, const QRect& caja, const QString& texto) {
    // Lines the box holds, never fewer than one: a 50-pixel box with a 16-pixel line spacing holds
    // 3.
    const QFontMetrics fm = p.fontMetrics();
    const int lineas = std::max(1, caja.height() / fm.lineSpacing());
    QString limpio = texto;
    // Carriage returns are dropped and newlines become Qt's line separator, so QTextLayout breaks
    // there; the separators turn back into spaces when the lines are drawn.
    limpio.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout capa(limpio, p.font(), p.device());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WordWrap);
    capa.setTextOption(opcion);
    capa.beginLayout();
    // Start and length in limpio of each line laid out.
    QList<QPair<int, int>> trozos;
    // One line past the box only, to know that text is left over: a long description is not
    // laid out whole on every repaint. (A line made and left unsized would be laid out over all
    // the rest by endLayout, so none is made past that one.)
    while (trozos.size() <= lineas) {
        QTextLine l = capa.createLine();
        if (!l.isValid())
            break;
        // Each line gets the box width, so wrapping happens between words at that width.
        l.setLineWidth(caja.width());
        trozos.append({l.textStart(), l.textLength()});
    }
    capa.endLayout();
    p.save();
    p.setClipRect(caja);
    // No more than `lineas` lines are drawn; trozos holds one extra line only when text is left
    // over.
    for (int i = 0; i < std::min<int>(lineas, trozos.size()); ++i) {
        const bool ultima = i == lineas - 1 && trozos.size() > lineas;
        // A length of -1 makes mid run to the end of the text.
        QString linea = limpio.mid(trozos[i].first, ultima ? -1 : trozos[i].second);
        linea.replace(QChar::LineSeparator, QLatin1Char(' '));
        // The text is simplified before eliding, so runs of spaces do not use up the width.
        if (ultima || fm.horizontalAdvance(linea.trimmed()) > caja.width())
            linea = fm.elidedText(linea.simplified(), Qt::ElideRight, caja.width());
        // Baseline of line i: the box top plus i line spacings plus the ascent.
        p.drawText(caja.left(), caja.top() + i * fm.lineSpacing() + fm.ascent(), linea.trimmed());
    }
    p.restore();
}

// A day's column title: the longest form that fits its column ("miércoles 16 diciembre",
// "miércoles 16 dic", "mié 16 dic", "mié 16", "16").
QString TituloDia(TDateTime dia, const QFontMetrics& fm, int ancho) {
    // Forms are tried longest first; when none fits, the bare day number is returned even if it is
    // still too wide.
    static const char* const formas[] = {"dddd d mmmm", "dddd d mmm", "ddd d mmm", "ddd d"};
    for (const char* forma : formas) {
        const QString t = FormatDateTime(QLatin1String(forma), dia);
        if (fm.horizontalAdvance(t) <= ancho)
            return t;
    }
    return FormatDateTime(QStringLiteral("d"), dia);
}

// Minutes in a day; a TDateTime day fraction times this gives minutes: 0.5 is 720.
constexpr double kMinutosDia = 24 * 60;

// The bar on the left of an item tells its state: free, tentative, busy, away.
QColor ColorEstado(int estado) {
    // Any state other than 0, 1 or 3 gets the busy colour, the same as the default state 2.
    switch (estado) {
    case 0:
        return Qt::white;
    case 1:
        return QColor(0x99, 0xB4, 0xD1);
    case 3:
        return QColor(0x80, 0x00, 0x80);
    default:
        return QColor(0x00, 0x50, 0xC8);
    }
}

// Hours and minutes of the time, for item labels.
QString HoraCorta(TDateTime t) {
    return FormatDateTime(QStringLiteral("hh:nn"), t);
}

} // namespace

// ---------------------------------------------------------------- base

TPlanificadorBase::TPlanificadorBase(QWidget* parent) : QWidget(parent) {
    // Strong focus lets typing reach the planner; mouse tracking delivers moves with no button
    // held, which the day planner uses for its resize cursor.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void TPlanificadorBase::SetSource(TSPPlannerSource* fuente) {
    // Setting the same source again changes nothing and keeps the selection.
    if (source_ == fuente)
        return;
    // Drops every connection from the old source to this widget.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = fuente;
    // The selection held pointers to the old source's items, so it is emptied.
    sel_.clear();
    if (source_) {
        connect(source_, &TSPPlannerSource::Cambiado, this, qOverload<>(&QWidget::update));
        // When the source removes an item, its pointer leaves the selection; the signal is sent
        // only if it was selected.
        connect(source_, &TSPPlannerSource::ItemQuitado, this, [this](TItemPlanificador* item) {
            if (sel_.removeAll(item) > 0)
                emit SeleccionCambiada();
        });
        // A hidden planner asks later, from showEvent.
        if (isVisible())
            PedirVisible();
    }
    update();
}

void TPlanificadorBase::SetColores(TColor fondo, TColor control) {
    colorFondo_ = fondo;
    colorControl_ = control;
    update();
}

void TPlanificadorBase::SetFiltro(int filtro) {
    filtro_ = filtro;
    update();
}

void TPlanificadorBase::Seleccionar(TItemPlanificador* item, bool anyadir) {
    // Without anyadir the selection is replaced; a null item then just clears it.
    if (!anyadir)
        sel_.clear();
    // An item already selected is not added twice.
    if (item && !sel_.contains(item))
        sel_.append(item);
    update();
    // The signal is sent on every call, even when the selection did not change.
    emit SeleccionCambiada();
}

void TPlanificadorBase::LimpiarSeleccion() {
    // Nothing is repainted and no signal is sent when the selection is already empty.
    if (sel_.isEmpty())
        return;
    sel_.clear();
    update();
    emit SeleccionCambiada();
}

void TPlanificadorBase::PedirVisible() {
    // A planner put away asks for nothing: its ranges are asked for when it shows.
    if (!source_ || isHidden())
        return;
    // Each planner defines its own visible range.
    const auto r = RangoVisible();
    source_->RequestItems(r.first, r.second);
}

void TPlanificadorBase::Imprimir(QPrinter& impresora) {
    QPainter p(&impresora);
    // On paper the page viewport is the area, and pantalla false leaves out the screen-only marks
    // such as the chosen slot or day.
    Pintar(p, p.viewport(), false);
}

void TPlanificadorBase::paintEvent(QPaintEvent*) {
    // Asking on every paint means a range changed by scrolling, a new date or a new mode is
    // requested before it is drawn; the same range is asked for again on each repaint.
    PedirVisible();
    QPainter p(this);
    Pintar(p, rect(), true);
}

void TPlanificadorBase::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    PedirVisible();
}

void TPlanificadorBase::mouseDoubleClickEvent(QMouseEvent* evento) {
    QWidget::mouseDoubleClickEvent(evento);
    // The day planner forwards double-clicks here only when they land on an item.
    emit DobleClic();
}

QColor TPlanificadorBase::Fondo() const {
    return ColorAQColor(colorFondo_);
}

QColor TPlanificadorBase::Celda() const {
    // Cells are lighter than the background colour; dimmed cells (lighter(135)) fall between the
    // two.
    return Fondo().lighter(165);
}

QColor TPlanificadorBase::CeldaApagada() const {
    return Fondo().lighter(135);
}

QColor TPlanificadorBase::Rejilla() const {
    return ColorAQColor(colorControl_).darker(130);
}

void TPlanificadorBase::PintarItem(QPainter& p, const QRect& r, const TItemPlanificador& item,
                                   const QString& texto) const {
    // The const_cast only lets the pointer be looked up in sel_, which holds non-const pointers.
    const bool elegido = sel_.contains(const_cast<TItemPlanificador*>(&item));
    p.fillRect(r, ColorAQColor(item.Color));
    // The state bar is 5 pixels wide, or the item's width when the item is narrower.
    p.fillRect(QRect(r.left(), r.top(), std::min(5, r.width()), r.height()),
               ColorEstado(item.Estado));
    p.setPen(QPen(elegido ? QColor(Qt::black) : QColor(Qt::darkGray), elegido ? 2 : 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    // The text is inset 8 pixels on the left so it clears the state bar.
    TextoEnCaja(p, r.adjusted(8, 1, -2, -1), item.Privado ? QStringLiteral("[P] ") + texto : texto);
}

// ---------------------------------------------------------------- day

TPlanificadorDia::TPlanificadorDia(QWidget* parent) : TPlanificadorBase(parent) {
    // Starts on today.
    fecha_ = Date();
    barra_ = new QScrollBar(Qt::Vertical, this);
    barra_->setObjectName(QStringLiteral("BarraHoras"));
    // Scrolling only repaints: the grid reads the offset from the bar each time it is built.
    connect(barra_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    // Placed at once from the current size; resizeEvent places it again.
    AjustarBarra();
}

void TPlanificadorDia::SetFecha(TDateTime fecha) {
    // An open editor is saved first, since its item may leave the view.
    CerrarEditor(true);
    // Only the day is kept.
    fecha_ = DateOf(fecha);
    PedirVisible();
    update();
    emit FechaCambiada();
}

void TPlanificadorDia::SetModo(TModoVista modo) {
    CerrarEditor(true);
    modo_ = modo;
    PedirVisible();
    update();
}

void TPlanificadorDia::SetEscala(TEscalaTiempo escala) {
    // The minute at the top of the visible grid before the scale changes, so the same time stays
    // at the top afterwards.
    const double minutoArriba = Geometria().MinutoDeY(Geometria().Arriba());
    escala_ = escala;
    AjustarBarra();
    const TRejillaDia g = Geometria();
    // With 20-pixel rows and a 15-minute scale, minute 480 (8:00) gives 480 × 20 / 15 = 640
    // pixels; setValue keeps the value within the bar's range.
    barra_->setValue(static_cast<int>(minutoArriba * g.AltoFila / g.Minutos));
    update();
}

void TPlanificadorDia::SetHorasLaborales(int desde, int hasta) {
    // Hours are held within 0..24 and the end never before the start.
    laboralDesde_ = std::clamp(desde, 0, 24);
    laboralHasta_ = std::clamp(hasta, laboralDesde_, 24);
    AjustarBarra();
    const TRejillaDia g = Geometria();
    // Scrolls to the start of working hours: 8:00 with 30-minute rows of 20 pixels is 8 × 60 × 20
    // / 30 = 320 pixels.
    barra_->setValue(laboralDesde_ * 60 * g.AltoFila / g.Minutos);
    update();
}

TRejillaDia TPlanificadorDia::Geometria() const {
    TRejillaDia g;
    // The scroll bar takes its width off the right side.
    g.Ancho = width() - barra_->sizeHint().width();
    g.Alto = height();
    g.Minutos = MinutosDeEscala(escala_);
    g.Dias = DiasDeModo(modo_);
    g.Desplazamiento = barra_->value();
    g.AltoMinimo = fontMetrics().height() + 4;
    return g;
}

void TPlanificadorDia::AjustarBarra() {
    const TRejillaDia g = Geometria();
    const int ancho = barra_->sizeHint().width();
    // The bar runs down the right edge below the header and the all-day strip, beside the time
    // grid only.
    barra_->setGeometry(width() - ancho, g.Arriba(), ancho, std::max(0, height() - g.Arriba()));
    barra_->setPageStep(std::max(1, height() - g.Arriba()));
    barra_->setSingleStep(g.AltoFila);
    // Range is the day's height less the visible grid: 30-minute rows of 20 pixels give 960; a
    // 400-pixel widget with a 44-pixel top shows 356, so the maximum is 604.
    barra_->setRange(0, std::max(0, g.AltoTotal() - (height() - g.Arriba())));
}

void TPlanificadorDia::resizeEvent(QResizeEvent* evento) {
    TPlanificadorBase::resizeEvent(evento);
    AjustarBarra();
    // The editor follows its item's new rectangle.
    if (editado_)
        editor_->setGeometry(RectDeItem(editado_));
}

QPair<TDateTime, TDateTime> TPlanificadorDia::RangoVisible() const {
    const TDateTime desde = PrimerDia();
    // Half-open: from the first day shown up to the day after the last.
    return {desde, desde + DiasDeModo(modo_)};
}

// Recomputed from the source on every call and never stored; painting, hit-testing and the
// editor's placement all read it.
QVector<TPlanificadorDia::TDibujo> TPlanificadorDia::Dibujos(const TRejillaDia& g) const {
    QVector<TDibujo> dibujos;
    if (!source_)
        return dibujos;
    const TDateTime primero = PrimerDia();
    for (int d = 0; d < g.Dias; ++d) {
        const TDateTime dia = primero + d;
        QVector<TItemPlanificador*> horas;
        QVector<TItemPlanificador*> completos;
        QVector<QPair<double, double>> intervalos;
        // A timed item that spans midnight comes back for each day it touches and is clipped to
        // each.
        for (TItemPlanificador* item : source_->ItemsEntre(dia, dia + 1)) {
            if (item->DiaCompleto) {
                // An all-day item shows on every day it covers.
                completos.append(item);
                continue;
            }
            horas.append(item);
            // An item from 22:00 to 02:00 next day gives 1320..1440 on its first day and 0..120 on
            // the next, the negative start held at 0.
            const double desde = std::max(0.0, (item->Comienzo - dia) * kMinutosDia);
            const double hasta = std::min(kMinutosDia, (item->Fin - dia) * kMinutosDia);
            intervalos.append({desde, hasta});
        }
        // All-day items of one day share its strip side by side.
        const QRect tira = g.RectDiaCompleto(d);
        for (int i = 0; i < completos.size(); ++i) {
            // The strip is split evenly: three items across 300 pixels start at 0, 100 and 200,
            // each one pixel narrower to leave a gap.
            const int x0 = tira.left() + tira.width() * i / completos.size();
            const int x1 = tira.left() + tira.width() * (i + 1) / completos.size();
            dibujos.append({completos[i], QRect(x0, tira.top(), x1 - x0 - 1, tira.height())});
        }
        // intervalos runs parallel to horas, so c[i] places horas[i].
        const QVector<TColocacion> c = ColocarSolapados(intervalos);
        // However short, an item is drawn at least a row high (and a line of text), so its
        // text shows and its bottom edge can be grabbed apart from its body.
        const int minimo = std::max(g.AltoFila, g.AltoMinimo);
        for (int i = 0; i < horas.size(); ++i) {
            QRect r = g.RectItem(d, intervalos[i].first, intervalos[i].second, c[i]);
            // Only the height grows; the top stays at the item's start.
            if (r.height() < minimo)
                r.setHeight(minimo);
            dibujos.append({horas[i], r});
        }
    }
    return dibujos;
}

QRect TPlanificadorDia::RectDeItem(const TItemPlanificador* item) const {
    for (const TDibujo& d : Dibujos(Geometria()))
        if (d.item == item)
            return d.rect;
    // An empty rectangle when the item is not on any day shown.
    return {};
}

TItemPlanificador* TPlanificadorDia::ItemEn(const QPoint& p, QRect* rect) const {
    const auto dibujos = Dibujos(Geometria());
    // The last drawn lies on top.
    for (auto it = dibujos.rbegin(); it != dibujos.rend(); ++it)
        if (it->rect.contains(p)) {
            if (rect)
                *rect = it->rect;
            return it->item;
        }
    return nullptr;
}

void TPlanificadorDia::Pintar(QPainter& p, const QRect& r, bool pantalla) {
    TRejillaDia g = Geometria();
    // On screen the width leaves out the scroll bar; on paper the page width is used.
    g.Ancho = pantalla ? g.Ancho : r.width();
    g.Alto = r.height();
    if (!pantalla) {
        // On paper the working hours fill the page.
        const int horas = std::max(1, laboralHasta_ - laboralDesde_);
        // A 1000-pixel page with a 44-pixel top, 30-minute rows and 9 working hours gives rows of
        // 956 × 30 / 540 = 53 pixels, never under 4.
        g.AltoFila = std::max(4, (g.Alto - g.Arriba()) * g.Minutos / (horas * 60));
        // Scrolled so the start of working hours sits at the top of the page.
        g.Desplazamiento = laboralDesde_ * 60 * g.AltoFila / g.Minutos;
        g.AltoMinimo = p.fontMetrics().height() + 4;
    }
    p.save();
    p.translate(r.topLeft());
    p.setClipRect(QRect(0, 0, g.Ancho, g.Alto));
    p.fillRect(QRect(0, 0, g.Ancho, g.Alto), CeldaApagada());
    const TDateTime primero = PrimerDia();
    // Working hours lighter than the rest.
    const int yLab0 = g.YDeMinuto(laboralDesde_ * 60);
    const int yLab1 = g.YDeMinuto(laboralHasta_ * 60);
    p.fillRect(QRect(g.AnchoHoras, yLab0, g.Ancho - g.AnchoHoras, yLab1 - yLab0), Celda());
    // Rows and hours.
    p.setPen(Rejilla());
    const int filas = 24 * 60 / g.Minutos;
    for (int i = 0; i <= filas; ++i) {
        const int y = g.YDeMinuto(i * g.Minutos);
        // Lines above the grid's top or below the bottom are skipped.
        if (y < g.Arriba() || y > g.Alto)
            continue;
        // Hour lines take the full grid colour; lines inside an hour are lighter.
        p.setPen((i * g.Minutos) % 60 == 0 ? Rejilla() : Rejilla().lighter(120));
        p.drawLine(g.AnchoHoras, y, g.Ancho, y);
        // On paper an hour whose label the page cannot hold whole is left unlabelled.
        const bool cabe = pantalla || y + 1 + p.fontMetrics().height() <= g.Alto;
        // Labels go only on hour lines, not on the closing line at 24:00 (i equal to filas).
        if ((i * g.Minutos) % 60 == 0 && i < filas && cabe) {
            p.setPen(Qt::black);
            p.drawText(
                QRect(2, y + 1, g.AnchoHoras - 6, std::max(g.AltoFila, p.fontMetrics().height())),
                Qt::AlignRight | Qt::AlignTop,
                QStringLiteral("%1:00").arg(i * g.Minutos / 60, 2, 10, QLatin1Char('0')));
        }
    }
    // The chosen free slot.
    if (franja_ && pantalla && franja_->first < g.Dias) {
        // franja_ holds the day index and the slot's first minute; it is drawn only while that day
        // is still among those shown.
        const int y = g.YDeMinuto(franja_->second);
        p.fillRect(QRect(g.XDeDia(franja_->first) + 1, y + 1, g.AnchoDia() - 1, g.AltoFila - 1),
                   QColor(0xCC, 0xE0, 0xFF));
    }
    // Items over the grid, under the header.
    p.save();
    // The clip keeps items scrolled up from drawing over the day names; the all-day strip is
    // painted over them next.
    p.setClipRect(QRect(0, g.AltoCabecera, g.Ancho, g.Alto - g.AltoCabecera));
    // Dibujos is built from g, so on paper the items follow the page's rows.
    for (const TDibujo& d : Dibujos(g)) {
        if (d.item->DiaCompleto)
            continue;
        PintarItem(p, d.rect, *d.item,
                   HoraCorta(d.item->Comienzo) + QLatin1Char(' ') + d.item->Texto);
    }
    p.restore();
    // Header and all-day strip over the scrolled grid.
    const QColor control = ColorAQColor(colorControl_);
    // Painted after the items, so timed items scrolled up are hidden behind it.
    p.fillRect(QRect(0, 0, g.Ancho, g.Arriba()), control);
    for (const TDibujo& d : Dibujos(g))
        if (d.item->DiaCompleto)
            PintarItem(p, d.rect, *d.item, d.item->Texto);
    p.setPen(Rejilla());
    for (int d = 0; d <= g.Dias; ++d) {
        // The right-most line is held inside the width so it stays visible.
        const int x = std::min(g.XDeDia(d), g.Ancho - 1);
        p.drawLine(x, 0, x, g.Alto);
    }
    p.drawLine(0, g.AltoCabecera, g.Ancho, g.AltoCabecera);
    p.drawLine(0, g.Arriba(), g.Ancho, g.Arriba());
    p.setPen(Qt::black);
    for (int d = 0; d < g.Dias; ++d) {
        const TDateTime dia = primero + d;
        QFont f = p.font();
        // Today's title is bold.
        f.setBold(DateOf(Date()) == dia);
        p.setFont(f);
        const QRect celda(g.XDeDia(d), 0, g.AnchoDia(), g.AltoCabecera);
        // 6 pixels are left as margin inside the title cell.
        p.drawText(celda, Qt::AlignCenter, TituloDia(dia, p.fontMetrics(), celda.width() - 6));
    }
    p.restore();
}

bool TPlanificadorDia::EditandoTexto() const {
    return editado_ != nullptr;
}

QString TPlanificadorDia::TextoEnEdicion() const {
    // Empty when nothing is being edited.
    return editado_ ? editor_->text() : QString();
}

void TPlanificadorDia::AbrirEditor(TItemPlanificador* item, const QString& texto) {
    // The editor is made once, on first use; the event filter catches Escape and Enter on it.
    if (!editor_) {
        editor_ = new QLineEdit(this);
        editor_->setObjectName(QStringLiteral("EditorEnLinea"));
        connect(editor_, &QLineEdit::returnPressed, this, [this] { CerrarEditor(true); });
        editor_->installEventFilter(this);
    }
    editado_ = item;
    QRect r = RectDeItem(item);
    // At least 22 pixels high, so the line edit stays usable over a short item.
    if (r.height() < 22)
        r.setHeight(22);
    editor_->setGeometry(r);
    editor_->setText(texto);
    editor_->show();
    editor_->setFocus();
    // The window's commands depend on whether the text is being edited.
    emit SeleccionCambiada();
}

TItemPlanificador* TPlanificadorDia::NuevoItemEnLinea(TDateTime comienzo, const QString& texto) {
    if (!AceptaEdicion())
        return nullptr;
    // An editor still open is saved before the new item is made.
    CerrarEditor(true);
    TItemPlanificador nuevo;
    nuevo.Comienzo = comienzo;
    // One slot of the scale long: at 9:00 with a 15-minute scale it ends at 9:15.
    nuevo.Fin = comienzo + MinutosDeEscala(escala_) / kMinutosDia;
    // Called with the new item before it goes to the source.
    if (OnInsertItem)
        OnInsertItem(nuevo);
    TItemPlanificador* item = source_->AddItem(nuevo);
    // The chosen slot is cleared and the new item becomes the only selection; AbrirEditor sends
    // the signal.
    franja_.reset();
    sel_ = {item};
    // Marks the item as new, so cancelling the editor removes it.
    editadoNuevo_ = true;
    AbrirEditor(item, texto);
    return item;
}

bool TPlanificadorDia::EditarTextoSeleccion() {
    // Only one selected item can be edited, and only while no editor is open.
    if (!AceptaEdicion() || sel_.size() != 1 || EditandoTexto())
        return false;
    editadoNuevo_ = false;
    AbrirEditor(sel_.first(), sel_.first()->Texto);
    return true;
}

void TPlanificadorDia::CerrarEditor(bool guardar) {
    if (!editado_)
        return;
    TItemPlanificador* item = editado_;
    const bool nuevo = editadoNuevo_;
    // State is cleared before hiding, refocusing and calling the source, so any nested call of
    // CerrarEditor finds no editor open and returns.
    editado_ = nullptr;
    editadoNuevo_ = false;
    const QString texto = editor_->text();
    editor_->hide();
    setFocus();
    // The item may have been removed while editing; its pointer is used only while the source
    // still holds it.
    if (source_ && source_->Contiene(item)) {
        if (guardar) {
            item->Texto = texto;
            source_->SaveItem(item);
        } else if (nuevo) {
            source_->RemoveItem(item);
        }
    }
    emit SeleccionCambiada();
}

bool TPlanificadorDia::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == editor_ && evento->type() == QEvent::KeyPress) {
        // Taken here: a key the editor leaves unused would reach the planner and open it again.
        switch (static_cast<QKeyEvent*>(evento)->key()) {
        case Qt::Key_Escape:
            CerrarEditor(false);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CerrarEditor(true);
            return true;
        default:
            break;
        }
    }
    // Every other event goes on as usual.
    return TPlanificadorBase::eventFilter(objeto, evento);
}

void TPlanificadorDia::mousePressEvent(QMouseEvent* evento) {
    // A press anywhere saves an open editor first.
    CerrarEditor(true);
    setFocus();
    const QPoint p = evento->position().toPoint();
    QRect rect;
    TItemPlanificador* item = ItemEn(p, &rect);
    if (item) {
        franja_.reset();
        // Ctrl adds to the selection instead of replacing it.
        Seleccionar(item, evento->modifiers() & Qt::ControlModifier);
        if (evento->button() == Qt::LeftButton && AceptaEdicion()) {
            // The drag keeps the press point and the original times, so each move is measured from
            // the press, not from the last move.
            arrastre_ = {};
            arrastre_.item = item;
            // All-day items can only be moved, never resized.
            arrastre_.zona = item->DiaCompleto ? TZonaItem::Cuerpo : ZonaDeItem(rect, p);
            arrastre_.origen = p;
            arrastre_.comienzo = item->Comienzo;
            arrastre_.fin = item->Fin;
        }
        return;
    }
    // On empty grid the slot under the point is chosen (none outside the time grid) and the
    // selection is cleared.
    franja_ = Geometria().Franja(p);
    LimpiarSeleccion();
    update();
}

void TPlanificadorDia::mouseMoveEvent(QMouseEvent* evento) {
    const QPoint p = evento->position().toPoint();
    // Without a drag, moving only sets the resize cursor over a timed item's top or bottom edge.
    if (!arrastre_.item || !(evento->buttons() & Qt::LeftButton)) {
        QRect rect;
        const TItemPlanificador* item = ItemEn(p, &rect);
        const bool borde = item && !item->DiaCompleto && ZonaDeItem(rect, p) != TZonaItem::Cuerpo;
        setCursor(borde ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // An item removed during the drag ends the drag.
    if (!source_ || !source_->Contiene(arrastre_.item)) {
        arrastre_ = {};
        return;
    }
    const TRejillaDia g = Geometria();
    // Whole slots of the scale, whole days across the columns.
    const double minutos =
        std::round(double(p.y() - arrastre_.origen.y()) / g.AltoFila) * g.Minutos;
    const int diaOrigen = g.DiaDeX(arrastre_.origen.x());
    const int diaAhora = g.DiaDeX(p.x());
    // Days shift only when both the press and the pointer are over day columns.
    const int dias = (diaOrigen >= 0 && diaAhora >= 0) ? diaAhora - diaOrigen : 0;
    const double delta = dias + minutos / kMinutosDia;
    // An item is never shorter than one slot.
    const double minimo = g.Minutos / kMinutosDia;
    TItemPlanificador& it = *arrastre_.item;
    switch (arrastre_.zona) {
    case TZonaItem::Cuerpo:
        // All-day items move by whole days only.
        it.Comienzo = arrastre_.comienzo + (it.DiaCompleto ? dias : delta);
        it.Fin = arrastre_.fin + (it.DiaCompleto ? dias : delta);
        break;
    case TZonaItem::BordeInferior:
        // The end cannot come before the start plus one slot.
        it.Fin = std::max(arrastre_.fin + minutos / kMinutosDia, it.Comienzo + minimo);
        break;
    case TZonaItem::BordeSuperior:
        it.Comienzo = std::min(arrastre_.comienzo + minutos / kMinutosDia, it.Fin - minimo);
        break;
    }
    // Compared with the original times, so dragging back to the start counts as not moved.
    arrastre_.movido = it.Comienzo != arrastre_.comienzo || it.Fin != arrastre_.fin;
    // The item is changed in place while dragging; the source saves it only on release.
    update();
}

void TPlanificadorDia::mouseReleaseEvent(QMouseEvent* evento) {
    TPlanificadorBase::mouseReleaseEvent(evento);
    const TArrastre a = arrastre_;
    arrastre_ = {};
    // Saved only when the times really changed and the item is still in the source.
    if (a.item && a.movido && source_ && source_->Contiene(a.item))
        source_->SaveItem(a.item);
}

void TPlanificadorDia::mouseDoubleClickEvent(QMouseEvent* evento) {
    // A double-click on empty grid sends no DobleClic.
    if (ItemEn(evento->position().toPoint()))
        TPlanificadorBase::mouseDoubleClickEvent(evento);
}

void TPlanificadorDia::keyPressEvent(QKeyEvent* evento) {
    const QString texto = evento->text();
    // F2 or Return edit the single selected item; when that fails the key goes on below.
    if (evento->key() == Qt::Key_F2 || evento->key() == Qt::Key_Return) {
        if (EditarTextoSeleccion())
            return;
    }
    // A printable character typed over a chosen slot with nothing selected starts a new item with
    // that character as its text; Ctrl and Alt keep shortcuts from making items.
    const bool imprimible = !texto.isEmpty() && texto.at(0).isPrint();
    if (imprimible && sel_.isEmpty() && franja_ && AceptaEdicion() &&
        !(evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Slot on day 2 at minute 540 gives PrimerDia() + 2 + 0.375.
        NuevoItemEnLinea(PrimerDia() + franja_->first + franja_->second / kMinutosDia, texto);
        return;
    }
    TPlanificadorBase::keyPressEvent(evento);
}

void TPlanificadorDia::wheelEvent(QWheelEvent* evento) {
    // One notch (120) scrolls 3 rows, 60 pixels with 20-pixel rows; scrolling down gives a
    // negative delta and raises the value.
    barra_->setValue(barra_->value() - evento->angleDelta().y() / 120 * 3 * Geometria().AltoFila);
    evento->accept();
}

// ---------------------------------------------------------------- month

TPlanificadorMes::TPlanificadorMes(QWidget* parent) : TPlanificadorBase(parent) {
    fecha_ = Date();
    // Starts with the all-day and private kinds set in filtro_, without flNormal.
    filtro_ = flAllDay | flPrivate;
}

void TPlanificadorMes::SetFecha(TDateTime fecha) {
    fecha_ = DateOf(fecha);
    PedirVisible();
    update();
    emit FechaCambiada();
}

int TPlanificadorMes::Anyo() const {
    return YearOf(fecha_);
}

int TPlanificadorMes::Mes() const {
    int a, m, d;
    DecodeDate(fecha_, a, m, d);
    return m;
}

void TPlanificadorMes::MoverMes(int meses) {
    // Months counted from year 0: November 2024 plus 3 is 24288 + 10 + 3 = 24301, which is month 2
    // of 2025; the date goes to the 1st.
    int indice = Anyo() * 12 + Mes() - 1 + meses;
    SetFecha(EncodeDate(indice / 12, indice % 12 + 1, 1));
}

TRejillaMes TPlanificadorMes::Geometria(const QRect& r) const {
    TRejillaMes g;
    g.Ancho = r.width();
    g.Alto = r.height();
    g.Anyo = Anyo();
    g.Mes = Mes();
    return g;
}

QPair<TDateTime, TDateTime> TPlanificadorMes::RangoVisible() const {
    const TDateTime desde = Geometria(rect()).PrimerDia();
    // Six weeks of seven days.
    return {desde, desde + 42};
}

void TPlanificadorMes::Pintar(QPainter& p, const QRect& r, bool pantalla) {
    const TRejillaMes g = Geometria(r);
    // Only a screen paint rebuilds the hit rectangles; printing leaves those of the screen.
    if (pantalla)
        zonas_.clear();
    p.save();
    p.translate(r.topLeft());
    p.fillRect(QRect(0, 0, g.Ancho, g.Alto), Celda());
    p.fillRect(QRect(0, 0, g.Ancho, g.AltoCabecera), ColorAQColor(colorControl_));
    p.setPen(Qt::black);
    for (int c = 0; c < 7; ++c) {
        const QRect celda = g.RectCelda(0, c);
        p.drawText(QRect(celda.left(), 0, celda.width(), g.AltoCabecera), Qt::AlignCenter,
                   NombreDiaLargo(c + 1));
    }
    // A line of an item holds its text whole inside the item's frame.
    const int altoLinea = p.fontMetrics().height() + 4;
    const TDateTime primero = g.PrimerDia();
    for (int n = 0; n < 42; ++n) {
        const TDateTime dia = primero + n;
        const QRect celda = g.RectCelda(n / 7, n % 7);
        int a, m, d;
        DecodeDate(dia, a, m, d);
        // Days of the neighbouring months are dimmed.
        if (m != g.Mes)
            p.fillRect(celda, CeldaApagada());
        // The chosen day is highlighted only while no item is selected.
        if (pantalla && dia == diaElegido_ && sel_.isEmpty())
            p.fillRect(celda, QColor(0xCC, 0xE0, 0xFF));
        p.setPen(Rejilla());
        p.drawRect(celda);
        QFont f = p.font();
        f.setBold(dia == DateOf(Date()));
        p.setFont(f);
        p.setPen(m == g.Mes ? Qt::black : Qt::gray);
        p.drawText(celda.adjusted(2, 1, -3, 0), Qt::AlignRight | Qt::AlignTop, QString::number(d));
        f.setBold(false);
        p.setFont(f);
        if (!source_)
            continue;
        // The first item line goes below the day number's line.
        int y = celda.top() + altoLinea;
        const auto items = source_->ItemsEntre(dia, dia + 1);
        int restantes = 0;
        for (TItemPlanificador* item : items) {
            // An all-day item on every day it covers; a timed one on its first day.
            if (!Pasa(*item) || (!item->DiaCompleto && DateOf(item->Comienzo) != dia))
                continue;
            // Items that do not fit in the cell are counted and shown as "+n".
            if (y + altoLinea > celda.bottom()) {
                ++restantes;
                continue;
            }
            const QRect rItem(celda.left() + 2, y, celda.width() - 4, altoLinea - 1);
            const QString texto = item->DiaCompleto
                                      ? item->Texto
                                      : HoraCorta(item->Comienzo) + QLatin1Char(' ') + item->Texto;
            PintarItem(p, rItem, *item, texto);
            if (pantalla)
                zonas_.append({item, rItem.translated(r.topLeft())});
            y += altoLinea;
        }
        if (restantes > 0) {
            p.setPen(Qt::darkGray);
            // Drawn at the top left, apart from the day number at the top right.
            p.drawText(celda.adjusted(2, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("+%1").arg(restantes));
        }
    }
    p.restore();
}

QRect TPlanificadorMes::RectDeItem(const TItemPlanificador* item) const {
    for (const auto& z : zonas_)
        if (z.first == item)
            return z.second;
    return {};
}

void TPlanificadorMes::mousePressEvent(QMouseEvent* evento) {
    setFocus();
    const QPoint p = evento->position().toPoint();
    // Hit-testing uses the last painted rectangles, which may be stale, so the item is checked to
    // be still in the source.
    for (const auto& z : zonas_)
        if (z.second.contains(p) && source_ && source_->Contiene(z.first)) {
            Seleccionar(z.first, evento->modifiers() & Qt::ControlModifier);
            return;
        }
    // A press outside the days keeps the day chosen before; the selection is cleared in both
    // cases.
    if (const auto dia = Geometria(rect()).FechaEn(p))
        diaElegido_ = *dia;
    LimpiarSeleccion();
    update();
}

// ---------------------------------------------------------------- year

TPlanificadorAnual::TPlanificadorAnual(QWidget* parent) : TPlanificadorBase(parent) {
    anyo_ = YearOf(Date());
}

void TPlanificadorAnual::SetAnyo(int anyo) {
    anyo_ = anyo;
    PedirVisible();
    update();
    emit FechaCambiada();
}

QPair<TDateTime, TDateTime> TPlanificadorAnual::RangoVisible() const {
    // The whole year, half-open at the next 1 January.
    return {EncodeDate(anyo_, 1, 1), EncodeDate(anyo_ + 1, 1, 1)};
}

QVector<TItemPlanificador*> TPlanificadorAnual::ItemsDelDia(TDateTime dia) const {
    QVector<TItemPlanificador*> r;
    if (!source_)
        return r;
    // An all-day item counts on every day it covers, a timed one on its first day only, and the
    // filter applies.
    for (TItemPlanificador* item : source_->ItemsEntre(dia, dia + 1))
        if (Pasa(*item) && (item->DiaCompleto || DateOf(item->Comienzo) == dia))
            r.append(item);
    return r;
}

void TPlanificadorAnual::Pintar(QPainter& p, const QRect& r, bool pantalla) {
    TRejillaAnual g;
    g.Ancho = r.width();
    g.Alto = r.height();
    g.Anyo = anyo_;
    p.save();
    p.translate(r.topLeft());
    p.fillRect(QRect(0, 0, g.Ancho, g.Alto), Celda());
    for (int m = 1; m <= 12; ++m) {
        const QRect rm = g.RectMes(m);
        // The month is split into 8 rows: the title, the weekday letters and six weeks.
        const int fila = rm.height() / 8;
        p.fillRect(QRect(rm.left(), rm.top(), rm.width(), fila), ColorAQColor(colorControl_));
        p.setPen(Qt::black);
        p.drawText(QRect(rm.left(), rm.top(), rm.width(), fila), Qt::AlignCenter,
                   NombreMesLargo(m));
        for (int c = 0; c < 7; ++c)
            p.drawText(QRect(rm.left() + rm.width() * c / 7, rm.top() + fila, rm.width() / 7, fila),
                       Qt::AlignCenter, NombreDiaCorto(c + 1).left(1));
        const TDateTime uno = EncodeDate(anyo_, m, 1);
        const TDateTime fin = m == 12 ? EncodeDate(anyo_ + 1, 1, 1) : EncodeDate(anyo_, m + 1, 1);
        for (TDateTime dia = uno; dia < fin; dia += 1) {
            const QRect rd = g.RectDia(dia);
            const auto items = ItemsDelDia(dia);
            if (!items.isEmpty()) {
                // A day with items takes the colour of its first item.
                p.fillRect(rd, ColorAQColor(items.first()->Color));
                p.setPen(Qt::darkBlue);
                p.drawRect(rd.adjusted(0, 0, -1, -1));
            }
            if (pantalla && dia == diaElegido_) {
                p.setPen(QPen(Qt::black, 2));
                p.drawRect(rd.adjusted(1, 1, -1, -1));
            }
            QFont f = p.font();
            // Today and days with items are bold.
            f.setBold(dia == DateOf(Date()) || !items.isEmpty());
            p.setFont(f);
            p.setPen(Qt::black);
            int a, mm, d;
            DecodeDate(dia, a, mm, d);
            p.drawText(rd, Qt::AlignCenter, QString::number(d));
            f.setBold(false);
            p.setFont(f);
        }
        p.setPen(Rejilla());
        p.drawRect(rm);
    }
    p.restore();
}

void TPlanificadorAnual::mousePressEvent(QMouseEvent* evento) {
    setFocus();
    TRejillaAnual g;
    g.Ancho = width();
    g.Alto = height();
    g.Anyo = anyo_;
    const auto dia = g.FechaEn(evento->position().toPoint());
    // A click chooses a day, not its appointments: no command of the window acts on a whole
    // day's appointments at once by a mere click.
    diaElegido_ = dia ? *dia : 0;
    // The selection is emptied directly and the signal is sent on every press.
    sel_.clear();
    update();
    emit SeleccionCambiada();
}

bool TPlanificadorAnual::event(QEvent* evento) {
    // The tooltip lists the texts of the items of the day under the pointer, one a line, and is
    // hidden when that day has none.
    if (evento->type() == QEvent::ToolTip) {
        auto* ayuda = static_cast<QHelpEvent*>(evento);
        TRejillaAnual g;
        g.Ancho = width();
        g.Alto = height();
        g.Anyo = anyo_;
        QStringList lineas;
        if (const auto dia = g.FechaEn(ayuda->pos()))
            for (const TItemPlanificador* item : ItemsDelDia(*dia))
                lineas << (item->DiaCompleto
                               ? item->Texto
                               : HoraCorta(item->Comienzo) + QLatin1Char(' ') + item->Texto);
        if (lineas.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ayuda->globalPos(), lineas.join(QLatin1Char('\n')), this);
        // Tooltip events are always taken here, whether or not text was shown.
        return true;
    }
    return TPlanificadorBase::event(evento);
}
