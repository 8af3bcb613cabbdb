/*
 * Builds the day-note page and turns what the user does on it into signals, applying no formatting
 * itself. The constructor fills the font and size boxes and connects the buttons, menu items and
 * boxes to FormatoPedido, FuenteElegida, TamanoElegido and OrdenElegida, and eventFilter turns
 * clicks on the five quick-note labels into NotaBreveClick. MostrarFormato, SetColorTexto and
 * MostrarNotasBreves go the other way, showing state handed in by the owner. Each quick-note label
 * keeps its note's id in its "Tag" property, which IdNotaBreve reads back by 1-based number.
 */
#include "UPaginaNota.h"

#include "ui_UPaginaNota.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The colours of the text colour list.
const QList<QColor>& ColoresTexto() {
    // Sixteen colours, built once; each becomes an entry of ColorTexto's menu, in this order, with
    // a swatch and the colour's name() as its text.
    static const QList<QColor> colores = {
        Qt::black,    Qt::darkRed,     Qt::darkGreen, QColor(0x80, 0x80, 0),
        Qt::darkBlue, Qt::darkMagenta, Qt::darkCyan,  Qt::gray,
        Qt::darkGray, Qt::red,         Qt::green,     Qt::yellow,
        Qt::blue,     Qt::magenta,     Qt::cyan,      Qt::white};
    return colores;
}

// The swatch is 14×14; drawRect(0, 0, 13, 13) with the default one-pixel pen lands on the last row
// and column, so the dark gray frame stays inside the pixmap.
QPixmap Muestra(const QColor& color) {
    QPixmap p(14, 14);
    p.fill(color);
    QPainter g(&p);
    g.setPen(Qt::darkGray);
    g.drawRect(0, 0, 13, 13);
    return p;
}

struct TImagenRapida {
    QColor color;
    QChar signo;
};

// Ten pictures, indexed by the number stored with each quick note; NumeroImagenesNotasRapidas
// reports this count.
const QList<TImagenRapida>& ImagenesRapidas() {
    static const QList<TImagenRapida> imagenes = {
        {QColor(0x30, 0x80, 0xE0), QLatin1Char('i')}, {QColor(0xE0, 0x40, 0x30), QLatin1Char('!')},
        {QColor(0x30, 0xA0, 0x40), QChar(0x2713)},    {QColor(0xF0, 0xA0, 0x20), QLatin1Char('?')},
        {QColor(0x90, 0x50, 0xC0), QChar(0x2605)},    {QColor(0xD0, 0x30, 0x90), QChar(0x2665)},
        {QColor(0x20, 0xA0, 0xA0), QChar(0x260E)},    {QColor(0x60, 0x60, 0x60), QChar(0x2709)},
        {QColor(0x80, 0x60, 0x20), QChar(0x20AC)},    {QColor(0x40, 0x40, 0xA0), QChar(0x231A)},
    };
    return imagenes;
}

} // namespace

TPaginaNota::TPaginaNota(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaNota>()) {
    ui->setupUi(this);
    ui->Fuentes->addItems(QFontDatabase::families());
    for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        ui->FuentesSize->addItem(QString::number(t));
    // The menu's commands also answer their shortcuts while the editor has the focus.
    for (QAction* a : findChildren<QAction*>()) {
        // Actions that carry a submenu are left out; the rest are added to the page with a
        // shortcut context limited to it and its children, so the same key elsewhere in the window
        // is not taken.
        if (a->menu())
            continue;
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    auto* colores = new QMenu(ui->ColorTexto);
    for (const QColor& c : ColoresTexto()) {
        QAction* a = colores->addAction(QIcon(Muestra(c)), c.name());
        // Each pick stores the colour and redraws the button's swatch before ColorTextoElegido and
        // then FormatoPedido(ColorTexto) are sent, so a receiver already sees the new
        // ColorTexto().
        connect(a, &QAction::triggered, this, [this, c] {
            SetColorTexto(c);
            emit ColorTextoElegido();
            emit FormatoPedido(ui->ColorTexto);
        });
    }
    ui->ColorTexto->setMenu(colores);
    SetColorTexto(Qt::black);
    for (QLabel* l : EtiquetasNotasBreves())
        l->installEventFilter(this);

    // p aliases *ui, which lives as long as the page; the lambdas below capture it by reference
    // and use this as their connection context, so they end with the page.
    Ui::TPaginaNota& p = *ui;
    connect(p.Nota, &QWidget::customContextMenuRequested, this,
            [&p](const QPoint& pos) { p.MenuNota->popup(p.Nota->mapToGlobal(pos)); });
    for (QAction* a :
         {p.AccionCopiar, p.AccionCortar, p.AccionPegar, p.AccionNegrita, p.AccionCursiva,
          p.AccionSubrayada, p.AccionTachada, p.AccionIzquierda, p.AccionCentrada, p.AccionDerecha})
        connect(a, &QAction::triggered, this, [this, a] { emit FormatoPedido(a); });
    for (QToolButton* b : {p.BotonCopiar, p.BotonCortar, p.BotonPegar, p.BotonIzquierda,
                           p.BotonCentrar, p.BotonDerecha, p.BotonVinetas, p.BotonNegrita,
                           p.BotonCursiva, p.BotonSubrayado, p.BotonTachado, p.ColorTexto})
        connect(b, &QToolButton::clicked, this, [this, b] { emit FormatoPedido(b); });
    // textActivated fires only when the user picks an entry, so MostrarFormato and ElegirFuente
    // changing the boxes do not come back as requests; the size is passed on as text, unparsed.
    connect(p.Fuentes, &QComboBox::textActivated, this, &TPaginaNota::FuenteElegida);
    connect(p.FuentesSize, &QComboBox::textActivated, this,
            [this] { emit TamanoElegido(ui->FuentesSize->currentText()); });
    const struct {
        QAction* accion;
        TOrdenNota orden;
    } ordenes[] = {
        {p.AccionBorrarNota, TOrdenNota::BorrarNota},
        {p.AccionNuevaNotaBreve, TOrdenNota::NuevaNotaBreve},
        {p.AccionBarraFormato, TOrdenNota::BarraFormato},
        {p.AccionSeleccionarTodo, TOrdenNota::SeleccionarTodo},
        {p.AccionCambiarColor, TOrdenNota::CambiarColor},
        {p.AccionReestablecerColor, TOrdenNota::ReestablecerColor},
        {p.AccionEnEstaNota, TOrdenNota::BuscarEnNota},
        {p.AccionEnTodasLasNotas, TOrdenNota::BuscarEnTodasLasNotas},
        {p.AccionCopiarAOtraFecha, TOrdenNota::CopiarAOtraFecha},
        {p.AccionMoverAOtraFecha, TOrdenNota::MoverAOtraFecha},
        {p.AccionImprimirNota, TOrdenNota::Imprimir},
        {p.AccionGuardarRtf, TOrdenNota::GuardarRtf},
        {p.AccionGuardarHtml, TOrdenNota::GuardarHtml},
    };
    for (const auto& o : ordenes)
        connect(o.accion, &QAction::triggered, this,
                [this, orden = o.orden] { emit OrdenElegida(orden); });
}

TPaginaNota::~TPaginaNota() = default;

void TPaginaNota::SetColorTexto(const QColor& color) {
    colorTexto_ = color;
    ui->ColorTexto->setIcon(QIcon(Muestra(color)));
}

TEditorRico* TPaginaNota::Nota() const {
    return ui->Nota;
}

TEditorRico* TPaginaNota::NotaHint() const {
    return ui->NotaHint;
}

QList<QLabel*> TPaginaNota::EtiquetasNotasBreves() const {
    return {ui->NRLabel1, ui->NRLabel2, ui->NRLabel3, ui->NRLabel4, ui->NRLabel5};
}

// Each style's button and menu action are checked together so they never disagree. Left counts as
// on when neither the centre nor the right bit is set, so justified or no alignment shows as left;
// AlignRight gives left off, centre off, right on.
void TPaginaNota::MostrarFormato(const TEditorRico::TEstadoFormato& e) {
    Ui::TPaginaNota& p = *ui;
    const struct {
        QToolButton* boton;
        QAction* accion;
        bool si;
    } estilos[] = {
        {p.BotonNegrita, p.AccionNegrita, e.negrita},
        {p.BotonCursiva, p.AccionCursiva, e.cursiva},
        {p.BotonSubrayado, p.AccionSubrayada, e.subrayado},
        {p.BotonTachado, p.AccionTachada, e.tachado},
        {p.BotonIzquierda, p.AccionIzquierda,
         !(e.alineacion & (Qt::AlignHCenter | Qt::AlignRight))},
        {p.BotonCentrar, p.AccionCentrada, bool(e.alineacion & Qt::AlignHCenter)},
        {p.BotonDerecha, p.AccionDerecha, bool(e.alineacion & Qt::AlignRight)},
    };
    for (const auto& s : estilos) {
        s.boton->setChecked(s.si);
        s.accion->setChecked(s.si);
    }
    p.BotonVinetas->setChecked(e.vinetas);
    // An empty font name, a size of 0 or less and an invalid colour leave the matching control as
    // it is.
    if (!e.fuente.isEmpty())
        p.Fuentes->setEditText(e.fuente);
    if (e.tamano > 0)
        MostrarTamano(e.tamano);
    if (e.color.isValid())
        SetColorTexto(e.color);
}

void TPaginaNota::MostrarTamano(double puntos) {
    ui->FuentesSize->setEditText(QString::number(puntos));
}

bool TPaginaNota::ElegirFuente(const QString& nombre, const QString& sustituta) {
    // MatchFixedString compares the whole name ignoring case; the substitute is tried only when
    // the name is absent, and the box is left unchanged when neither is found.
    int i = ui->Fuentes->findText(nombre, Qt::MatchFixedString);
    if (i < 0)
        i = ui->Fuentes->findText(sustituta, Qt::MatchFixedString);
    if (i < 0)
        return false;
    ui->Fuentes->setCurrentIndex(i);
    return true;
}

bool TPaginaNota::Vinetas() const {
    return ui->BotonVinetas->isChecked();
}

void TPaginaNota::ActivarOpcionesNota(bool existe) {
    Ui::TPaginaNota& p = *ui;
    for (QAction* a : {p.AccionBorrarNota, p.MenuFechaNota->menuAction(), p.AccionSeleccionarTodo,
                       p.AccionEnEstaNota, p.MenuColorNota->menuAction(), p.AccionEnviarCorreo,
                       p.AccionImprimirNota, p.AccionGuardarHtml, p.AccionGuardarRtf})
        a->setEnabled(existe);
}

void TPaginaNota::MostrarBarraFormato(bool visible) {
    ui->BarraNota->setVisible(visible);
}

void TPaginaNota::AlternarBarraFormato() {
    Ui::TPaginaNota& p = *ui;
    p.BarraNota->setVisible(!p.BarraNota->isVisible());
    // The height is refixed on each toggle to the two inner bars' preferred heights plus 4 pixels;
    // MostrarBarraFormato changes only visibility.
    p.BarraNota->setFixedHeight(p.BarraNota1->sizeHint().height() +
                                p.BarraNota2->sizeHint().height() + 4);
}

void TPaginaNota::MostrarNotasBreves(const QList<TNotaBreve>& notas, int alto) {
    Ui::TPaginaNota& p = *ui;
    const QList<QLabel*> imagenes = {p.NRImage1, p.NRImage2, p.NRImage3, p.NRImage4, p.NRImage5};
    const QList<QLabel*> etiquetas = EtiquetasNotasBreves();
    // All five slots are rewritten each time: with two notes, slots 1 and 2 get picture, text and
    // id, slots 3 to 5 are cleared, given Tag 0 and hidden; notes past the fifth are not shown.
    for (int i = 0; i < etiquetas.size(); ++i) {
        const bool hay = i < notas.size();
        imagenes[i]->setPixmap(hay ? ImagenNotaRapida(notas[i].Imagen) : QPixmap());
        etiquetas[i]->setText(hay ? notas[i].Texto : QString());
        etiquetas[i]->setProperty("Tag", hay ? notas[i].ID : 0);
        imagenes[i]->setVisible(hay);
        etiquetas[i]->setVisible(hay);
    }
    if (notas.isEmpty()) {
        p.NRPanel->hide();
    } else {
        p.NRPanel->setFixedHeight(alto);
        p.NRPanel->show();
    }
}

qint64 TPaginaNota::IdNotaBreve(int numero) const {
    const QList<QLabel*> etiquetas = EtiquetasNotasBreves();
    // Numbers are 1-based: numero 3 reads NRLabel3 at index 2, while 0 or 6 give id 0 here and an
    // empty text below.
    if (numero < 1 || numero > etiquetas.size())
        return 0;
    return etiquetas[numero - 1]->property("Tag").toLongLong();
}

QString TPaginaNota::TextoNotaBreve(int numero) const {
    const QList<QLabel*> etiquetas = EtiquetasNotasBreves();
    if (numero < 1 || numero > etiquetas.size())
        return {};
    return etiquetas[numero - 1]->text();
}

bool TPaginaNota::eventFilter(QObject* objeto, QEvent* evento) {
    // Only a left-button release counts; on one of the five labels it becomes NotaBreveClick with
    // the 1-based number and is consumed, anything else goes on to QWidget.
    if (evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        const int i = EtiquetasNotasBreves().indexOf(static_cast<QLabel*>(objeto));
        if (i >= 0) {
            emit NotaBreveClick(i + 1);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

int NumeroImagenesNotasRapidas() {
    return ImagenesRapidas().size();
}

QPixmap ImagenNotaRapida(int numero) {
    const QList<TImagenRapida>& lista = ImagenesRapidas();
    // Any number out of range, negative ones included, falls back to picture 0; with ten pictures,
    // 12 draws the first.
    const TImagenRapida& im = lista.at(numero >= 0 && numero < lista.size() ? numero : 0);
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(im.color);
    g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont f = g.font();
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(im.signo));
    return p;
}
