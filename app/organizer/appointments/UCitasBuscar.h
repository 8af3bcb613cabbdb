// The appointment search TFCitasBuscar: the appointments whose text holds a text, one line
// each; a line shows its text with every match marked, a double click (or Enter) takes the
// appointments window to it.
#pragma once

#include <QDialog>
#include <memory>

class TFCitas;

namespace Ui {
class TFCitasBuscar;
}

class TFCitasBuscar : public QDialog {
    Q_OBJECT
public:
    explicit TFCitasBuscar(TFCitas& ventana);
    ~TFCitasBuscar() override;

    void IniciarBusqueda();
    // Shows the text of the selected line with its matches marked.
    void ListaClick();
    // Takes the appointments window to the selected line's appointment and closes.
    void Mostrar();
    // Selects the next match of the search text in Nota after the selection; false at the end.
    bool BuscarSiguiente();

    std::unique_ptr<Ui::TFCitasBuscar> ui;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TFCitas& ventana_;
};

void BuscarCitas(TFCitas& ventana);
