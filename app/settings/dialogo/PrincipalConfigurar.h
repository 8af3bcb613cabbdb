// What the settings dialog does to the main window while it is open. The dialog talks to this
// interface; the program hands it the real main window, tests a recorder.
#pragma once

#include <QSize>
#include <QVariantList>
#include <memory>

class QWidget;

class TPrincipalConfigurar {
public:
    virtual ~TPrincipalConfigurar() = default;
    // A rule that acts on the main window at once (1, 3-8, 12, 15, 20, 23, 28, 38-41) with the
    // control values it takes; the month control is refreshed after it.
    virtual void Aplicar(int regla, const QVariantList& valores) = 0;
    // The all-day appointments drawn on the month control (loaded when shown, else emptied).
    virtual void CitasDiaCompleto(bool mostrar) = 0;
    // The three Easter holidays, taken at closing.
    virtual void FestivosPascua(bool jueves, bool viernes, bool lunes) = 0;
    // Applies the skin of the settings; the window's new size.
    virtual QSize AplicarSkin() = 0;
    virtual QSize Tamano() const = 0;
    // Ends the program (after a reset to the defaults).
    virtual void Terminar() = 0;
};

// The real main window; null when it does not exist.
std::unique_ptr<TPrincipalConfigurar> PrincipalZentilo();
