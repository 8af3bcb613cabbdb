// TVDRMes: the month calendar control. It paints its model (vdrmesmodelo.h) into an
// off-screen picture and copies that to the screen in one step.
#pragma once

#include "vdrmesmodelo.h"

#include <QImage>
#include <QWidget>

class QToolButton;

class TVDRMes : public QWidget, public TVDRMesModelo {
    Q_OBJECT
public:
    explicit TVDRMes(QWidget* parent = nullptr);

    // Ignored while disabled and when the date is the one already shown.
    void SetFecha(TDateTime fecha);
    // Paints now when enabled and visible; owners call it after changing the lists.
    void Refrescar();
    void Repaint();
    // Look, lists and settings into another control; not the date, no paint.
    void CopiarConfiguracion(TVDRMes& otro) const;

    // Painted as background when Transparent.
    const QImage& BackZent() const { return FBackZent; }
    void SetBackZent(const QImage& imagen);
    // The picture drawn on days with a special event (by default the built-in one).
    void SetImagenEventoEspecial(const QImage& imagen) { FImagenEventoEspecial = imagen; }
    // The off-screen picture of the last paint (buttons not included).
    const QImage& Imagen() const { return FImagen; }
    // The tooltip text of the day under the point (empty when none).
    QString SugerenciaEn(QPoint p) const;

    TvdrHintEventCalendar OnHintEvent;

signals:
    // Every click on the control, a day or not, and the "Hoy" button.
    void OnClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Pintar();
    void PintarDia(QPainter& p, const TCeldaDia& c, const QImage& especial);
    void ColocarBotones();
    void Navegar(TDateTime fecha, bool esHoy);
    void Click(QPoint p);

    QImage FImagen;
    QImage FBackZent;
    QImage FImagenEventoEspecial;
    QPoint FRaton;
    QToolButton* FAnyoAnterior = nullptr;
    QToolButton* FMesAnterior = nullptr;
    QToolButton* FMesSiguiente = nullptr;
    QToolButton* FAnyoSiguiente = nullptr;
    QToolButton* FHoy = nullptr;
};
