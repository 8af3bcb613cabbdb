// The progress page of the update window: current file, two gauges and the list of changes.
#pragma once

#include "UAplicarActualizacion.h"

#include <QWidget>

#include <functional>

class QFontMetrics;

namespace Ui {
class TProgresoActualizacion;
}

class TProgresoActualizacion : public QWidget, public TInformeActualizacion {
    Q_OBJECT
public:
    explicit TProgresoActualizacion(QWidget* padre = nullptr);
    ~TProgresoActualizacion() override;

    // Setting a total clears its completed count; a count shows completed * 100 / total.
    void SetTotal(qint64 valor);
    void SetCompleted(qint64 valor);
    void SetCurrentTotal(qint64 valor);
    void SetCurrentCompleted(qint64 valor);

    void Ocupado(bool si) override;
    void Mensaje(const QString& linea) override;
    void FicheroActual(const QString& ruta) override;
    void TotalGeneral(qint64 total) override { SetTotal(total); }
    void TotalActual(qint64 total) override { SetCurrentTotal(total); }
    void Consumidos(qint64 n) override;

    std::unique_ptr<Ui::TProgresoActualizacion> ui;

private:
    qint64 Total_ = 0, Completed_ = 0, CurrentTotal_ = 0, CurrentCompleted_ = 0;
};

// Fits a path into a width by replacing its leading folders with ".../", one at a time, and at
// last keeping the file name alone. anchoTexto measures a text.
QString ShortenPathForLabel(const QString& ruta,
                            const std::function<int(const QString&)>& anchoTexto, int ancho);
QString ShortenPathForLabel(const QString& ruta, const QFontMetrics& metricas, int ancho);
