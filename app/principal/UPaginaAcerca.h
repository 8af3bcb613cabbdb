// Page PAcerca of the main window's notebook: name, version and the maker's links.
#pragma once

#include "PaginaDiferida.h"

#include <QString>
#include <memory>

namespace Ui {
class TPaginaAcerca;
}

// The maker's contact address the about page writes to.
inline const QString CorreoContacto = QStringLiteral("soporte@zentilo.example");

class TPaginaAcerca : public TPaginaDiferida {
    Q_OBJECT
public:
    explicit TPaginaAcerca(QWidget* parent = nullptr);
    ~TPaginaAcerca() override;

    // The program's name and version.
    void Mostrar(const QString& nombre, const QString& version);

    // The maker's web site in the default browser; a new message to the maker in the
    // default mail program. False when the desktop could not open it.
    bool BtnAcercaWebClick();
    bool BtnAcercaEmailClick();

protected:
    void CrearFormulario() override;

private:
    std::unique_ptr<Ui::TPaginaAcerca> ui;
};
