// The main window's dispatcher: the buttons, pictures, menus and quick actions, by their tag,
// to a page of the notebook or to a module through the opener registry.
#pragma once

#include "UMenuPrincipal.h"

#include <QObject>
#include <QString>

class QMenu;
class QWidget;
class TFZentilo;

namespace Ui {
class TFZentilo;
}

class TDespachador : public QObject {
public:
    // Wires every sender of the form, the quick actions menu and the saints menu.
    TDespachador(TFZentilo& ventana, Ui::TFZentilo& ui);

    // The shared click handler of the buttons, pictures and month control, by the sender's tag.
    void MenuPrincipalBotones(QObject* sender);
    void BotonVolverANotaClick();
    void BtnVolverHerramientasClick();
    // The wallpaper calendar applied unseen when it is on (start-up, change of day).
    void RefrescarFondo();
    QMenu* MenuAccionesRapidas = nullptr;
    QMenu* MenuSantoral = nullptr;

protected:
    // The pictures with a tag and the context menus of ImagenFondo and SantoDia.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MostrarPagina(QWidget* pagina);
    // Tags and wires the senders of the table found under raiz.
    void ConectarRemitentes(QObject* raiz);
    // False, with the not-available message, when the module is not part of this build.
    bool ModuloDisponible(TModulo modulo);
    // False when the module is not available.
    bool AbrirModulo(TModulo modulo);
    // The year calendar; its chosen date, when it gives one back, goes to the month control.
    void AbrirAnual(const TPeticionAnual& peticion);
    void AccionRapida(const TAccionRapida& accion);
    void VentanaReducida();
    void AbrirBackup();
    void AbrirSoporte();
    void AbrirFondo();
    // The user's wallpaper picture when it exists, else empty.
    QString FondoExistente();

    TFZentilo& v_;
    Ui::TFZentilo* ui;
};
