/*
 * Draws a month calendar control. Pintar paints the TVDRMesModelo state (background, title,
 * weekday names, grid and one cell per day from CeldasDelMes) into FImagen, and paintEvent only
 * copies that picture to the screen. Five tool buttons move the date by a month, by a year or to
 * today through Navegar. A left-button release on the control goes to Click, which selects the day
 * under it and emits OnClick. Mouse moves update the tooltip from the model's text, with the note
 * part supplied by OnHintEvent. Resizing, showing and date changes all repaint through Pintar.
 */
#include "vdrbsf.h"

#include "legible.h"
#include "recursos.h"
#include "vdrbitmap.h"
#include "vdrfecha.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE declares the resource initialiser
// where it is used. It must run before the embedded picture is read.
static void IniciarRecursosMes() {
    Q_INIT_RESOURCE(vdrbsf);
}

namespace {

QToolButton* NuevoBoton(QWidget* padre, const QString& nombre, const QString& texto,
                        const QString& sugerencia) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(sugerencia);
    b->setAutoRaise(true);
    // No focus, so clicking a navigation button leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The platform's Rectangle(l, t, r, b): right and bottom edges excluded.
void Rectangulo(QPainter& p, int l, int t, int r, int b) {
    if (r - l <= 0 || b - t <= 0)
        return;
    if (p.brush().style() != Qt::NoBrush)
        p.fillRect(QRect(l, t, r - l, b - t), p.brush());
    // drawRect with a pen covers one pixel more than its size. For l = 0 and r = 10, the fill
    // spans 10 pixels and the outline spans pixels 0 to 9.
    p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
}

void Elipse(QPainter& p, int l, int t, int r, int b) {
    if (r - l <= 1 || b - t <= 1)
        return;
    p.save();
    // Save and restore keep antialiasing from leaking into the square drawing that follows.
    p.setRenderHint(QPainter::Antialiasing);
    p.drawEllipse(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
    p.restore();
}

void RectanguloRedondo(QPainter& p, int l, int t, int r, int b, int esquina) {
    if (r - l <= 1 || b - t <= 1)
        return;
    // esquina is a diameter, and Qt takes a radius.
    p.drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), esquina / 2.0, esquina / 2.0);
}

void TextoEn(QPainter& p, int x, int arriba, const QString& texto) {
    // drawText expects a baseline, so adding the ascent makes arriba the top of the text.
    p.drawText(x, arriba + p.fontMetrics().ascent(), texto);
}

QImage ImagenEventoPorDefecto() {
    IniciarRecursosMes();
    return LeerImagenPNG(QStringLiteral(":/calendario/48999.png"));
}

} // namespace

TVDRMes::TVDRMes(QWidget* parent) : QWidget(parent) {
    Titulo.Font = font();
    // The built-in picture is the default until SetImagenEventoEspecial replaces it.
    FImagenEventoEspecial = ImagenEventoPorDefecto();
    // Mouse tracking delivers moves without a button pressed, which the tooltips need.
    setMouseTracking(true);
    resize(200, 160);
    FAnyoAnterior = NuevoBoton(this, QStringLiteral("BotonAnyoAnterior"), QStringLiteral("«"),
                               QStringLiteral("Año anterior."));
    FMesAnterior = NuevoBoton(this, QStringLiteral("BotonMesAnterior"), QStringLiteral("‹"),
                              QStringLiteral("Mes anterior."));
    FMesSiguiente = NuevoBoton(this, QStringLiteral("BotonMesSiguiente"), QStringLiteral("›"),
                               QStringLiteral("Mes siguiente."));
    FAnyoSiguiente = NuevoBoton(this, QStringLiteral("BotonAnyoSiguiente"), QStringLiteral("»"),
                                QStringLiteral("Año siguiente."));
    FHoy = NuevoBoton(this, QStringLiteral("BotonHoy"), QStringLiteral("Hoy"),
                      QStringLiteral("Ir al día actual."));
    FHoy->setFont(QFont(QStringLiteral("Arial"), 9));
    // A year step is a twelve-month step, so day clamping follows DesplazarMeses.
    connect(FAnyoAnterior, &QToolButton::clicked, this,
            [this] { Navegar(DesplazarMeses(Fecha(), -12), false); });
    connect(FMesAnterior, &QToolButton::clicked, this,
            [this] { Navegar(DesplazarMeses(Fecha(), -1), false); });
    connect(FMesSiguiente, &QToolButton::clicked, this,
            [this] { Navegar(DesplazarMeses(Fecha(), 1), false); });
    connect(FAnyoSiguiente, &QToolButton::clicked, this,
            [this] { Navegar(DesplazarMeses(Fecha(), 12), false); });
    // Only "Hoy" passes true, so only it also emits OnClick.
    connect(FHoy, &QToolButton::clicked, this, [this] { Navegar(Now(), true); });
    ColocarBotones();
}

void TVDRMes::SetFecha(TDateTime fecha) {
    // CambiarFecha returns false for the date already held, which avoids a needless paint.
    if (isEnabled() && CambiarFecha(fecha))
        Pintar();
}

void TVDRMes::Refrescar() {
    Pintar();
}

void TVDRMes::Repaint() {
    Pintar();
}

void TVDRMes::CopiarConfiguracion(TVDRMes& otro) const {
    TVDRMesModelo::CopiarConfiguracion(otro);
    QFont f = otro.font();
    // Only the family changes on the other control's font, so its size stays its own.
    f.setFamily(font().family());
    otro.setFont(f);
}

void TVDRMes::SetBackZent(const QImage& imagen) {
    // copy() gives the control its own pixels, apart from the caller's image.
    FBackZent = imagen.copy();
    Pintar();
}

QString TVDRMes::SugerenciaEn(QPoint p) const {
    const int dia = DiaEnPunto(p);
    if (dia == 0)
        return {};
    // The note text comes from OnHintEvent, which takes a non-const control, hence the const_cast.
    // With no handler the note part stays empty.
    return TextoSugerencia(dia, [this](TDateTime fecha) {
        QString texto;
        if (OnHintEvent)
            OnHintEvent(const_cast<TVDRMes*>(this), fecha, texto);
        return texto;
    });
}

void TVDRMes::ColocarBotones() {
    const int w = width(), h = height();
    FAnyoAnterior->setGeometry(4, 3, 20, 20);
    FMesAnterior->setGeometry(24, 3, 20, 20);
    // Right-hand buttons are measured from the width: at 200 pixels they sit at 156 and 176.
    FMesSiguiente->setGeometry(w - 44, 3, 20, 20);
    FAnyoSiguiente->setGeometry(w - 24, 3, 20, 20);
    FHoy->setGeometry(w - 39, h - 22, 35, 18);
}

void TVDRMes::Navegar(TDateTime fecha, bool esHoy) {
    // Pintar runs even when SetFecha already painted, so RecalcularDia's result is drawn in every
    // case.
    SetFecha(fecha);
    RecalcularDia();
    Pintar();
    if (esHoy)
        emit OnClick();
}

void TVDRMes::Click(QPoint p) {
    // Reset first, so any click that is not on a day leaves DiaPulsado false for the OnClick
    // handlers.
    DiaPulsado = false;
    const int dia = DiaEnPunto(p);
    if (dia > 0) {
        DiaPulsado = true;
        // Builds the date from the year and month shown and the day hit, so the selection stays in
        // the visible month.
        SetFecha(EncodeDate(Dia.Anyo, Dia.Mes, dia));
        RecalcularDia();
        Pintar();
    }
    emit OnClick();
}

void TVDRMes::Pintar() {
    // A hidden or disabled control skips painting; showEvent paints again when it appears.
    if (!isEnabled() || !isVisible())
        return;
    ColocarBotones();
    const int w = width(), h = height();
    // The picture is resized before the size check, so a zero-size control keeps an empty picture.
    if (FImagen.size() != size())
        FImagen = QImage(size(), QImage::Format_RGB32);
    if (w <= 0 || h <= 0)
        return;
    QPainter p(&FImagen);
    const QColor normal = ColorAQColor(ColorFuente);

    if (Transparent) {
        p.fillRect(FImagen.rect(), ColorAQColor(ColorFinal));
        p.drawImage(0, 0, FBackZent);
    } else if (FadeColor) {
        DegradarColor(p, ColorInicial, ColorFinal, 0, 0, w, h);
    } else {
        p.fillRect(FImagen.rect(), ColorAQColor(ColorFinal));
    }

    Titulo.Font = font();
    // The title is 1.3 times the control's font: 10 points gives 13. pointSize is not positive
    // when the font was set in pixels, so the pixel size is scaled instead.
    if (font().pointSize() > 0)
        Titulo.Font.setPointSize(static_cast<int>(font().pointSize() * 1.3));
    else
        Titulo.Font.setPixelSize(static_cast<int>(font().pixelSize() * 1.3));
    // The geometry is stored in the model, so DiaEnPunto hit tests use what was painted last.
    const TGeometriaMes& g =
        CalcularGeometria(w, h, QFontMetrics(Titulo.Font).height(), QFontMetrics(font()).height());

    // A 2-pixel rule in the text colour closes the title band.
    p.fillRect(QRect(0, g.AltoTitulo - 2, w, 2), normal);

    FAnyoAnterior->setVisible(Titulo.MostrarBotones);
    FMesAnterior->setVisible(Titulo.MostrarBotones);
    FMesSiguiente->setVisible(Titulo.MostrarBotones);
    FAnyoSiguiente->setVisible(Titulo.MostrarBotones);
    FHoy->setVisible(MostrarHoy);

    p.setPen(normal);
    p.setFont(Titulo.Font);
    const QString titulo = TextoTitulo();
    TextoEn(p, (w - p.fontMetrics().horizontalAdvance(titulo)) / 2, 2, titulo);

    p.setFont(font());
    const QStringList nombres = NombresSemana();
    // With week numbers the first column is theirs, so the weekday names shift one cell right.
    const int primera = MostrarSemanas ? 1 : 0;
    for (int i = 0; i < nombres.size(); ++i) {
        const int ancho = p.fontMetrics().horizontalAdvance(nombres[i]);
        TextoEn(p, (i + primera) * g.AnchoCelda + (g.AnchoCelda - ancho) / 2, g.AltoTitulo + 2,
                nombres[i]);
    }

    p.drawLine(1, g.ArribaRejilla, w - 2, g.ArribaRejilla);
    if (MostrarSemanas)
        p.drawLine(g.AnchoCelda, g.ArribaRejilla, g.AnchoCelda, h);

    QImage especial;
    if (!EventosEspeciales.Lista.isEmpty() && !FImagenEventoEspecial.isNull()) {
        especial = FImagenEventoEspecial;
        try {
            // The special-event picture is scaled once per paint to the cell size minus 6 pixels,
            // not once per day.
            SmoothResize(especial, g.AnchoCelda - 6, g.AltoCelda - 6, true);
        } catch (const EImagenNoSoportada&) {
            // A picture the resize cannot take is drawn at its own size.
        }
    }

    // Today is passed in so that CeldasDelMes can flag today's cell.
    for (const TCeldaDia& c : CeldasDelMes(Date()))
        PintarDia(p, c, especial);

    // A two-pixel sunken bevel: grey and black on the top and left edges, white and silver on the
    // bottom and right.
    if (!Flat) {
        p.setPen(QColor(Qt::gray));
        p.drawLine(0, h - 2, 0, 0);
        p.drawLine(0, 0, w - 1, 0);
        p.setPen(QColor(Qt::white));
        p.drawLine(w - 1, 0, w - 1, h - 1);
        p.drawLine(w - 1, h - 1, 0, h - 1);
        p.setPen(QColor(Qt::black));
        p.drawLine(1, h - 2, 1, 1);
        p.drawLine(1, 1, w - 2, 1);
        p.setPen(ColorAQColor(clSilver));
        p.drawLine(w - 2, 1, w - 2, h - 2);
        p.drawLine(w - 2, h - 2, 1, h - 2);
    }
    p.end();
    // update schedules paintEvent, which copies the finished picture.
    update();
}

void TVDRMes::PintarDia(QPainter& p, const TCeldaDia& c, const QImage& especial) {
    const QColor normal = ColorAQColor(ColorFuente);
    const TGeometriaMes& g = Geometria();
    const TRectDia& r = c.Rect;
    QFont f = font();

    // The week number sits in the first column of the cell's row, in bold.
    if (c.Semana > 0) {
        QFont negrita = f;
        negrita.setBold(true);
        p.setFont(negrita);
        p.setPen(normal);
        const QString t = QString::number(c.Semana);
        TextoEn(p, (g.AnchoCelda - p.fontMetrics().horizontalAdvance(t)) / 2 + 1,
                (g.AltoCelda - p.fontMetrics().height()) / 2 + r.Top + 1, t);
    }

    QColor texto = c.Festivo ? ColorAQColor(Festivos.ColorFestivos) : normal;
    p.setPen(normal);
    p.setBrush(Qt::SolidPattern);

    // On today's cell and on a filled note marker the number is drawn in a shade that reads
    // there: white digits for a dark wallpaper must not vanish on a white cell.
    if (c.Hoy)
        texto = ColorLegible(texto, ColorAQColor(ColorDiaActual));
    if (Eventos.Dibujar && !c.Marcadores.isEmpty())
        texto = ColorLegible(texto, ColorAQColor(c.Marcadores.last()));
    if (c.Hoy) {
        p.setBrush(ColorAQColor(ColorDiaActual));
        // Right + 1 lets neighbouring cells share an edge. With AnchoCelda 28 and Left 56, the
        // outline covers 56 to 84, and the next cell starts at 84.
        Rectangulo(p, r.Left, r.Top, r.Right + 1, r.Bottom + 1);
    }

    // Markers are drawn in list order, so the last one ends up on top; that is why the number's
    // colour was matched to it.
    for (TColor marca : c.Marcadores) {
        if (!Eventos.Dibujar)
            break;
        const QColor cm = ColorAQColor(marca);
        p.setPen(cm);
        p.setBrush(cm);
        // Rectangles are inset by 4 and 3 pixels and ellipses by 3 and 2. The optional border is
        // drawn just inside the cell in the text colour.
        if (Eventos.TipoIndicador == ieRectangular) {
            Rectangulo(p, r.Left + 4, r.Top + 4, r.Right - 3, r.Bottom - 3);
            if (Eventos.Borde) {
                p.setPen(normal);
                p.setBrush(Qt::NoBrush);
                Rectangulo(p, r.Left + 2, r.Top + 2, r.Right - 1, r.Bottom - 1);
            }
        } else {
            Elipse(p, r.Left + 3, r.Top + 3, r.Right - 2, r.Bottom - 2);
            if (Eventos.Borde) {
                p.setPen(normal);
                p.setBrush(Qt::NoBrush);
                Elipse(p, r.Left + 1, r.Top + 1, r.Right, r.Bottom);
            }
        }
    }

    if (c.EventosEspeciales > 0 && EventosEspeciales.Dibujar && !especial.isNull())
        p.drawImage(r.Left + (g.AnchoCelda - especial.width()) / 2,
                    r.Top + (g.AltoCelda - especial.height()) / 2, especial);

    // The number is drawn after the markers and the picture, so it stays visible over them.
    f.setBold(c.Negrita);
    p.setFont(f);
    p.setPen(texto);
    const QString numero = QString::number(c.Dia);
    TextoEn(p, (g.AnchoCelda - p.fontMetrics().horizontalAdvance(numero)) / 2 + r.Left + 1,
            (g.AltoCelda - p.fontMetrics().height()) / 2 + r.Top + 1, numero);

    p.setPen(normal);
    p.setBrush(Qt::NoBrush);
    if (DibujarLineas)
        Rectangulo(p, r.Left, r.Top, r.Right + 1, r.Bottom + 1);
    // The picked day gets two nested rounded frames.
    if (c.Marcado) {
        RectanguloRedondo(p, r.Left + 2, r.Top + 2, r.Right - 1, r.Bottom - 1, 6);
        RectanguloRedondo(p, r.Left + 1, r.Top + 1, r.Right, r.Bottom, 7);
    }
    p.setBrush(Qt::SolidPattern);
}

void TVDRMes::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, FImagen);
}

void TVDRMes::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ColocarBotones();
    Pintar();
}

void TVDRMes::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Pintar();
}

void TVDRMes::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    FRaton = e->position().toPoint();
    const QString texto = SugerenciaEn(FRaton);
    // setToolTip serves Qt's own hover tooltip. A tooltip already showing is moved and rewritten
    // here, and hidden when the point is on no day.
    setToolTip(texto);
    if (texto.isEmpty())
        QToolTip::hideText();
    else if (QToolTip::isVisible())
        QToolTip::showText(e->globalPosition().toPoint(), texto, this);
}

void TVDRMes::mousePressEvent(QMouseEvent* e) {
    // Accepted, so that the release comes here too.
    FRaton = e->position().toPoint();
    e->accept();
}

void TVDRMes::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    // Only a left-button release inside the control counts as a click.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    FRaton = e->position().toPoint();
    Click(FRaton);
}
