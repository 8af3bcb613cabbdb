// The search of a text through every day note: the dates whose note holds it, each note shown
// with the text marked in red, and the date chosen handed back to the main window.
#pragma once

#include "vdrfecha.h"

#include <QDialog>
#include <memory>

class QListWidgetItem;
class TVDBDatabase;

namespace Ui {
class TFBusquedaNotas;
}

class TFBusquedaNotas : public QDialog {
    Q_OBJECT
public:
    // totalNotas: the main month control's note markers; fechaMes: its date, handed back when
    // the window is closed without choosing a note.
    TFBusquedaNotas(TVDBDatabase& bd, int totalNotas, TDateTime fechaMes, QWidget* padre = nullptr);
    ~TFBusquedaNotas() override;

    void BotonBuscarClick();
    // A click on a result: its note in the preview, every occurrence marked.
    void ListaClick(QListWidgetItem* item);
    // Double click or Enter: that date is chosen and the window closes.
    void ListaElegir(QListWidgetItem* item);

    std::unique_ptr<Ui::TFBusquedaNotas> ui;
    TDateTime FechaBuscada = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void done(int resultado) override;

private:
    TVDBDatabase& bd_;
    TDateTime fechaMes_;
    QString buscado_;
    bool elegida_ = false;
};
