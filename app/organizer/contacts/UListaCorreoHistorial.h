// The history of group mailings: one line per run with its date, book and group, counts and
// subject; the toolbar clears it.
#pragma once

#include <QDialog>
#include <exception>
#include <memory>

namespace Ui {
class TFListaCorreoHistorial;
}
class TVDBDatabase;

class TFListaCorreoHistorial : public QDialog {
    Q_OBJECT
public:
    explicit TFListaCorreoHistorial(TVDBDatabase& bdus, QWidget* padre = nullptr);
    ~TFListaCorreoHistorial() override;

    void BotonBorrarHistorialClick();

    std::unique_ptr<Ui::TFListaCorreoHistorial> ui;

private:
    void FormCreate();
    void Contador(int envios);

    TVDBDatabase& FBDUS;
};

// Logs a failure of the mailing's data under contexto and shows mensaje with the reason.
void FalloCorreoGrupo(const std::exception& e, const QString& contexto, const QString& mensaje,
                      QWidget* padre);

// Creates the history window, shows it modally and frees it.
void MostrarHistorialCorreo(TVDBDatabase& bdus, QWidget* padre);
