// The web window: the address is handed to the desktop's browser (no embedded engine).
#pragma once

#include "UMenuPrincipal.h"

#include <QString>

class QWidget;

class TFWeb {
public:
    // Direccion starts at the maker's home page.
    explicit TFWeb(QWidget* padre = nullptr);
    QString Direccion;
    // Opens Direccion in the default browser (through AbrirUrlExterna, which tests replace);
    // false when it is no http or https address.
    bool FormShow();

private:
    QWidget* padre_;
};

void RegistrarWeb(TAbridorModulos& abridores);
