/*
 * Runs a text search across every stored day note and lets the user preview and pick a matching
 * date. BotonBuscarClick checks the text, keeps it in buscado_, fills Lista with one item per
 * found date (the date stored under RolFecha) and drives the gauge from BuscarEnNotas's progress
 * callback. Selecting an item reads that date's note and marks each occurrence of buscado_. Double
 * click or Enter sets FechaBuscada and accepts. done puts fechaMes_ back into FechaBuscada
 * whenever no item was chosen.
 */
#include "UBusquedaNotas.h"
#include "ui_UBusquedaNotas.h"

#include "NotasDia.h"
#include "vdbmotor.h"
#include "vdrlog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {
constexpr int RolFecha = Qt::UserRole;
// How many notes are read between two repaints of the gauge.
constexpr int NotasPorPaso = 200;
} // namespace

TFBusquedaNotas::TFBusquedaNotas(TVDBDatabase& bd, int totalNotas, TDateTime fechaMes,
                                 QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFBusquedaNotas>()), bd_(bd), fechaMes_(fechaMes) {
    ui->setupUi(this);
    // Starts as the month's date, the same value done restores when nothing is chosen.
    FechaBuscada = fechaMes;
    ui->PanelTotal->setText(TextoTotalNotas(totalNotas));
    connect(ui->BotonBuscar, &QPushButton::clicked, this, &TFBusquedaNotas::BotonBuscarClick);
    connect(ui->Texto, &QLineEdit::returnPressed, this, &TFBusquedaNotas::BotonBuscarClick);
    connect(ui->Lista, &QListWidget::itemClicked, this, &TFBusquedaNotas::ListaClick);
    // Arrow keys change the current item without a click, so this connection keeps the preview in
    // step with keyboard moves too.
    connect(ui->Lista, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { ListaClick(item); });
    connect(ui->Lista, &QListWidget::itemDoubleClicked, this, &TFBusquedaNotas::ListaElegir);
    // Lets eventFilter catch Enter on the list and consume it there, so the key does not also go
    // on to the dialog.
    ui->Lista->installEventFilter(this);
}

TFBusquedaNotas::~TFBusquedaNotas() = default;

void TFBusquedaNotas::BotonBuscarClick() {
    const QString texto = ui->Texto->text().trimmed();
    // On rejection the message replaces the typed text, selected so the next keystroke overwrites
    // it.
    if (!TextoBuscable(texto)) {
        ui->Texto->setText(MsgLongitudMinimaBusqueda);
        ui->Texto->selectAll();
        ui->Texto->setFocus();
        return;
    }
    // ListaClick marks this stored string, so editing the field afterwards does not change the
    // highlights of the current results.
    buscado_ = texto;
    ui->Lista->clear();
    ui->Nota->hide();
    ui->PanelResultado->clear();
    ui->Barra->setValue(0);
    TResultadoBusquedaNotas r;
    Guardado(QStringLiteral("Búsqueda en notas."), [&] {
        // max keeps the range above zero with no notes, since a 0..0 range turns a QProgressBar
        // into a busy indicator.
        ui->Barra->setMaximum(std::max(1, ContarNotas(bd_)));
        r = BuscarEnNotas(bd_, texto, [this](int leidas) {
            // Repaints only every NotasPorPaso notes (200, 400, …); user input is excluded so
            // clicks and keys wait until the search ends.
            if (leidas % NotasPorPaso == 0) {
                ui->Barra->setValue(leidas);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
    });
    // Fills the gauge even when the count is no multiple of the step, e.g. 450 notes whose last
    // repaint was at 400.
    ui->Barra->setValue(ui->Barra->maximum());
    for (const TDateTime f : r.Fechas) {
        auto* item = new QListWidgetItem(LineaResultado(f), ui->Lista);
        item->setData(RolFecha, f);
    }
    ui->PanelResultado->setText(TextoEncontradas(r.Fechas.size()));
    ui->Nota->clear();
    ui->Nota->show();
}

void TFBusquedaNotas::ListaClick(QListWidgetItem* item) {
    if (!item)
        return;
    // The date comes back from the item's RolFecha data, not from its shown text.
    const TDateTime fecha = item->data(RolFecha).toDouble();
    QByteArray rtf;
    Guardado(QStringLiteral("Búsqueda en notas."), [&] {
        rtf = bd_.ValorSQL(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {fecha})
                  .toByteArray();
    });
    ui->Nota->CargarRtf(rtf);
    QTextDocument* doc = ui->Nota->document();
    QList<QTextEdit::ExtraSelection> marcas;
    // Each start position becomes a cursor spanning buscado_.size() characters, e.g. p = 10 with a
    // 4-letter text marks 10..14.
    for (const qsizetype p : Ocurrencias(doc->toPlainText(), buscado_)) {
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(doc);
        s.cursor.setPosition(static_cast<int>(p));
        s.cursor.setPosition(static_cast<int>(p + buscado_.size()), QTextCursor::KeepAnchor);
        s.format.setBackground(Qt::red);
        marcas << s;
    }
    // Extra selections only paint over the text and leave the loaded note unchanged.
    ui->Nota->setExtraSelections(marcas);
}

void TFBusquedaNotas::ListaElegir(QListWidgetItem* item) {
    if (!item)
        return;
    // elegida_ is set before accept so that done keeps this date.
    FechaBuscada = item->data(RolFecha).toDouble();
    elegida_ = true;
    accept();
}

bool TFBusquedaNotas::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ui->Lista && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Both the main Return key and the keypad Enter choose.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ListaElegir(ui->Lista->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// accept, reject and closing all end here, so FechaBuscada falls back to fechaMes_ unless
// ListaElegir ran.
void TFBusquedaNotas::done(int resultado) {
    if (!elegida_)
        FechaBuscada = fechaMes_;
    QDialog::done(resultado);
}
