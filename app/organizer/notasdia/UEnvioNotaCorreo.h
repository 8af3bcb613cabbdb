// The day note sent as an HTML e-mail to an address of the e-mail list or one typed in.
#pragma once

#include "UMenuPrincipal.h"
#include "vdrtarea.h"

#include <QDialog>
#include <memory>

class TEditorRico;
class TVDBDatabase;

namespace Ui {
class TFEnvioNotaCorreo;
}

class TFEnvioNotaCorreo : public QDialog {
    Q_OBJECT
public:
    // nota: the main window's editor; abridores: where the contacts and the settings open.
    TFEnvioNotaCorreo(TVDBDatabase& bd, TEditorRico& nota, const TAbridorModulos& abridores,
                      QWidget* padre = nullptr);
    ~TFEnvioNotaCorreo() override;

    void BotonAgendaClick();
    void BotonConfigurarClick();
    // Sends with the mail settings in force, on a worker: the window answers meanwhile and
    // closing it cuts the dialogue. The window closes only when the mail went.
    void BotonEnviarClick();
    bool Enviando() const { return envio_.Ocupada(); }

    std::unique_ptr<Ui::TFEnvioNotaCorreo> ui;

private:
    TEditorRico& nota_;
    const TAbridorModulos& abridores_;
    // Last: it goes first, cutting a dialogue with the server that still runs.
    TTareaRed envio_;
};
