/*
 * Runs the appointment search dialog over the appointments window's store. The constructor shows
 * the row count, and IniciarBusqueda fills Lista with one line per match from BuscarTextoEnCitas.
 * ListaClick reads the selected line's start back through ComienzoDeLinea and shows that
 * appointment's notes with every match on a red background. Mostrar then sends the window to that
 * date. BuscarSiguiente walks the matches by reading and moving Nota's selection, so ListaClick
 * must put the cursor at the start before its loop.
 */
#include "UCitasBuscar.h"

#include "BusquedaCitas.h"
#include "Constantes.h"
#include "UCitas.h"
#include "skin.h"
#include "ui_UCitasBuscar.h"
#include "vdrlog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>

TFCitasBuscar::TFCitasBuscar(TFCitas& ventana)
    : QDialog(&ventana), ui(std::make_unique<Ui::TFCitasBuscar>()), ventana_(ventana) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FCitasBuscar"));
    AplicarSkin(this);
    // If the count throws, the error is logged and the panel shows zero.
    int filas = 0;
    try {
        filas = ventana_.Almacen().Cuenta();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Contando Citas."));
    }
    ui->Panel->setText(QStringLiteral(" Total: %1 cita(s).").arg(filas));
    ui->Nota->clear();
    ui->Nota->setEnabled(false);
    connect(ui->BotonBuscar, &QPushButton::clicked, this, [this] { IniciarBusqueda(); });
    connect(ui->Busca, &QLineEdit::returnPressed, this, [this] { IniciarBusqueda(); });
    connect(ui->Lista, &QListWidget::currentRowChanged, this, [this] { ListaClick(); });
    connect(ui->Lista, &QListWidget::itemDoubleClicked, this, [this] { Mostrar(); });
    // The filter lets Enter on the list act like a double click.
    ui->Lista->installEventFilter(this);
}

TFCitasBuscar::~TFCitasBuscar() = default;

bool TFCitasBuscar::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ui->Lista && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Enter opens the appointment and returns true, so no other handler gets the key.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Mostrar();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFCitasBuscar::IniciarBusqueda() {
    const QString buscado = ui->Busca->text().trimmed();
    // A blank or spaces-only text leaves the previous results as they are.
    if (buscado.isEmpty())
        return;
    ui->Lista->clear();
    // Nota stays hidden until the new list is filled.
    ui->Nota->hide();
    ui->Nota->clear();
    ui->PanelResultado->clear();
    ui->Barra->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList lineas;
    try {
        // The callback sets the bar's maximum on every report, so the total can come from the
        // search itself; a report of (3, 40) shows 3 of 40.
        lineas = BuscarTextoEnCitas(ventana_.Almacen(), buscado, [this](int fila, int total) {
            ui->Barra->setMaximum(total);
            ui->Barra->setValue(fila);
        });
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Buscando Citas."));
    }
    // The cursor is restored on both paths; after an exception lineas stays empty and the panel
    // reports 0 found.
    QApplication::restoreOverrideCursor();
    ui->Lista->addItems(lineas);
    ui->PanelResultado->setText(QStringLiteral(" Econtradas %1 cita(s).").arg(lineas.size()));
    ui->Nota->show();
}

void TFCitasBuscar::ListaClick() {
    if (!ui->Lista->currentItem())
        return;
    ui->Nota->clear();
    // The appointment's start is read back from the line's own text; a line it cannot be read from
    // shows nothing.
    const auto comienzo = ComienzoDeLinea(ui->Lista->currentItem()->text());
    if (!comienzo)
        return;
    std::optional<QString> notas;
    try {
        notas = NotasDeCita(ventana_.Almacen(), *comienzo);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Buscando Citas."));
    }
    // No notes, or a failed read, leaves Nota cleared.
    if (!notas)
        return;
    ui->Nota->setEnabled(true);
    // The marks of the text shown before must not colour this one.
    ui->Nota->setCurrentCharFormat(QTextCharFormat());
    ui->Nota->setPlainText(*notas);
    ui->Nota->moveCursor(QTextCursor::Start);
    QTextCharFormat marca;
    marca.setBackground(ColorAQColor(clRed));
    // Each pass selects the next match after the current selection and colours it. Searching "ab"
    // in "ab AB", from position 0 with no selection, marks 0–2 and then 3–5, because the search
    // ignores case.
    while (BuscarSiguiente())
        ui->Nota->textCursor().mergeCharFormat(marca);
    // Moving to the start drops the last match's selection, so every mark shows in its colour.
    ui->Nota->moveCursor(QTextCursor::Start);
}

bool TFCitasBuscar::BuscarSiguiente() {
    const QString buscado = ui->Busca->text().trimmed();
    if (buscado.isEmpty())
        return false;
    const QString texto = ui->Nota->toPlainText();
    // Searching from the selection's end skips overlapping matches: "aa" in "aaa" is found only at
    // 0, because the next search starts at 2.
    const int desde = ui->Nota->textCursor().selectionEnd();
    const int i = texto.indexOf(buscado, desde, Qt::CaseInsensitive);
    if (i < 0)
        return false;
    QTextCursor c(ui->Nota->document());
    c.setPosition(i);
    c.setPosition(i + int(buscado.size()), QTextCursor::KeepAnchor);
    ui->Nota->setTextCursor(c);
    return true;
}

void TFCitasBuscar::Mostrar() {
    if (!ui->Lista->currentItem())
        return;
    const auto comienzo = ComienzoDeLinea(ui->Lista->currentItem()->text());
    if (!comienzo)
        return;
    // From the month or year view the window changes to the day view, so the appointment
    // shows.
    if (!EsVistaDia(TipoVisorActual))
        ventana_.CambiarVisor(tvDia);
    ventana_.IrAFecha(*comienzo);
    close();
}

// Modal: the call returns only when the dialog closes, through Mostrar or by the user.
void BuscarCitas(TFCitas& ventana) {
    TFCitasBuscar buscar(ventana);
    buscar.exec();
}
