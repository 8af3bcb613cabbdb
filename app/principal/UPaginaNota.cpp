#include "UPaginaNota.h"

#include "ui_UPaginaNota.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The colours of the text colour list.
const QList<QColor>& ColoresTexto() {
    static const QList<QColor> colores = {
        Qt::black,    Qt::darkRed,     Qt::darkGreen, QColor(0x80, 0x80, 0),
        Qt::darkBlue, Qt::darkMagenta, Qt::darkCyan,  Qt::gray,
        Qt::darkGray, Qt::red,         Qt::green,     Qt::yellow,
        Qt::blue,     Qt::magenta,     Qt::cyan,      Qt::white};
    return colores;
}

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
        if (a->menu())
            continue;
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    auto* colores = new QMenu(ui->ColorTexto);
    for (const QColor& c : ColoresTexto()) {
        QAction* a = colores->addAction(QIcon(Muestra(c)), c.name());
        connect(a, &QAction::triggered, this, [this, c] {
            SetColorTexto(c);
            emit ColorTextoElegido();
        });
    }
    ui->ColorTexto->setMenu(colores);
    SetColorTexto(Qt::black);
    for (QLabel* l : {ui->NRLabel1, ui->NRLabel2, ui->NRLabel3, ui->NRLabel4, ui->NRLabel5})
        l->installEventFilter(this);
}

TPaginaNota::~TPaginaNota() = default;

void TPaginaNota::SetColorTexto(const QColor& color) {
    colorTexto_ = color;
    ui->ColorTexto->setIcon(QIcon(Muestra(color)));
}

bool TPaginaNota::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        const QList<QLabel*> etiquetas = {ui->NRLabel1, ui->NRLabel2, ui->NRLabel3, ui->NRLabel4,
                                          ui->NRLabel5};
        const int i = etiquetas.indexOf(static_cast<QLabel*>(objeto));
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
