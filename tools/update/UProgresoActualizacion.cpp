/*
 * A progress page with an overall bar, a bar for the current file, a file-name label and a message
 * log. Each bar turns its own total and completed count into a percentage, and Consumidos advances
 * both by the same bytes. Most calls pump the event loop, so the window repaints while long work
 * runs in the caller. ShortenPathForLabel fits a path to the label by replacing leading folders
 * with "...".
 */
#include "UProgresoActualizacion.h"

#include "ui_UProgresoActualizacion.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>

namespace {
int Porcentaje(qint64 hecho, qint64 total) {
    // A zero total gives 0 instead of dividing by zero, and the result is clamped to 0..100: 150
    // of 400 gives 37.
    return total ? static_cast<int>(qBound(qint64(0), hecho * 100 / total, qint64(100))) : 0;
}
void Atender() {
    QCoreApplication::processEvents();
}
} // namespace

TProgresoActualizacion::TProgresoActualizacion(QWidget* padre)
    : QWidget(padre), ui(std::make_unique<Ui::TProgresoActualizacion>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("PagProgreso"));
}

TProgresoActualizacion::~TProgresoActualizacion() = default;

void TProgresoActualizacion::SetTotal(qint64 valor) {
    Total_ = valor;
    Completed_ = 0;
    ui->GeneralProgressBar->setValue(0);
}

void TProgresoActualizacion::SetCompleted(qint64 valor) {
    Completed_ = valor;
    // With no total set, the count still grows but the bar keeps its value.
    if (Total_)
        ui->GeneralProgressBar->setValue(Porcentaje(Completed_, Total_));
    Atender();
}

void TProgresoActualizacion::SetCurrentTotal(qint64 valor) {
    CurrentTotal_ = valor;
    CurrentCompleted_ = 0;
    ui->ProgressBar->setValue(0);
    Atender();
}

void TProgresoActualizacion::SetCurrentCompleted(qint64 valor) {
    CurrentCompleted_ = valor;
    if (CurrentTotal_)
        ui->ProgressBar->setValue(Porcentaje(CurrentCompleted_, CurrentTotal_));
    Atender();
}

void TProgresoActualizacion::Consumidos(qint64 n) {
    SetCurrentCompleted(CurrentCompleted_ + n);
    SetCompleted(Completed_ + n);
}

void TProgresoActualizacion::Ocupado(bool si) {
    if (si) {
        ui->LogMensages->clear();
        // Qt stacks override cursors, so each Ocupado(true) needs a matching Ocupado(false) before
        // the normal cursor comes back.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        // The package's work has ended, applied or undone: the bars say so next to
        // "Completado.", whatever the byte counts reached.
        ui->ProgressBar->setValue(ui->ProgressBar->maximum());
        ui->GeneralProgressBar->setValue(ui->GeneralProgressBar->maximum());
        QApplication::restoreOverrideCursor();
    }
}

void TProgresoActualizacion::Mensaje(const QString& linea) {
    QString texto = linea;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // appendPlainText starts a new paragraph itself, so a trailing newline would leave an empty
    // line in the log.
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    ui->LogMensages->appendPlainText(texto);
}

void TProgresoActualizacion::FicheroActual(const QString& ruta) {
    // Separators are made native first because ShortenPathForLabel splits on QDir::separator(). At
    // least 100 pixels are allowed even when the label reports less.
    ui->FileNameLabel->setText(ShortenPathForLabel(QDir::toNativeSeparators(ruta),
                                                   ui->FileNameLabel->fontMetrics(),
                                                   qMax(ui->FileNameLabel->width(), 100)));
    Atender();
}

QString ShortenPathForLabel(const QString& ruta,
                            const std::function<int(const QString&)>& anchoTexto, int ancho) {
    const QChar sep = QDir::separator();
    const QString puntos = QStringLiteral("...") + sep;
    // On Windows, "C:\Prog\Datos\a.txt" splits into the drive "C:", the folders "\Prog\Datos\"
    // with their trailing separator, and the name "a.txt". The name is never cut, so the result
    // can still be wider than ancho.
    QString unidad = ruta.size() >= 2 && ruta[1] == QLatin1Char(':') ? ruta.left(2) : QString();
    const QString resto = ruta.mid(unidad.size());
    const qsizetype ultima = resto.lastIndexOf(sep);
    QString carpetas = resto.left(ultima + 1);
    const QString nombre = resto.mid(ultima + 1);
    QString r = unidad + carpetas + nombre;
    // Each pass drops one more leading folder: the example becomes "C:\...\Datos\a.txt", then
    // "C:\...\a.txt", then "...\a.txt" once the drive goes, then "a.txt". The loop stops when the
    // text fits or only the name remains.
    while (anchoTexto(r) > ancho && (!unidad.isEmpty() || !carpetas.isEmpty())) {
        if (carpetas == sep + puntos) {
            unidad.clear();
            carpetas = puntos;
        } else if (carpetas == sep) {
            carpetas.clear();
        } else if (!carpetas.isEmpty()) {
            const bool inicial = carpetas.startsWith(sep);
            if (inicial)
                carpetas.remove(0, 1);
            if (carpetas.startsWith(puntos))
                carpetas.remove(0, puntos.size());
            const qsizetype p = carpetas.indexOf(sep);
            if (p < 0)
                carpetas.clear();
            else
                carpetas = (inicial ? QString(sep) : QString()) + puntos + carpetas.mid(p + 1);
        } else {
            unidad.clear();
        }
        r = unidad + carpetas + nombre;
    }
    return r;
}

QString ShortenPathForLabel(const QString& ruta, const QFontMetrics& metricas, int ancho) {
    return ShortenPathForLabel(
        ruta, [&](const QString& t) { return metricas.horizontalAdvance(t); }, ancho);
}
