// The new quick-note dialog: a short text with a picture, shown in the quick-note panel of every
// date from "Fecha desde" to "Fecha hasta".
#pragma once

#include "NotasDia.h"
#include "edicionencurso.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <memory>

class QMenu;
class TvdrDBNotasBreves;

namespace Ui {
class TFNotasRapidasPropiedades;
}

class TFNotasRapidasPropiedades : public QDialog, public TEdicionEnCurso {
    Q_OBJECT
public:
    // imagenes: the main window's quick-note pictures, offered in ImagenMenu.
    TFNotasRapidasPropiedades(TvdrDBNotasBreves& tabla, const QList<QPixmap>& imagenes,
                              TDateTime hoy, QWidget* padre = nullptr);
    ~TFNotasRapidasPropiedades() override;

    void ElegirImagen(int imagen);
    void FechaChange();
    void BotonAceptarClick();
    // A typed note is written as Aceptar writes it; one without text is dropped.
    void GuardarAlTerminarSesion() override;

    std::unique_ptr<Ui::TFNotasRapidasPropiedades> ui;
    QMenu* ImagenMenu = nullptr;
    // What was stored (after Aceptar).
    TNotaRapidaNueva Nota;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Cambio();

    TvdrDBNotasBreves& tabla_;
    QList<QPixmap> imagenes_;
    bool cargando_ = true;
};
