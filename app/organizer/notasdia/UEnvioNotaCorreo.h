// The day note sent as an HTML e-mail to an address of the e-mail list or one typed in.
#pragma once

#include "UMenuPrincipal.h"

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
    // Sends with the mail settings in force; the window closes only when the mail went.
    void BotonEnviarClick();

    std::unique_ptr<Ui::TFEnvioNotaCorreo> ui;

private:
    TEditorRico& nota_;
    const TAbridorModulos& abridores_;
};
