/*
 * Binds the close-and-reopen sequence to the main window. The adapter forwards each operation to
 * the window and skips the database calls when the window has no databases. TCierreDatos stops
 * reminders and closes the files when it is built, then reopens them exactly once, through Reabrir
 * or its destructor, with each step wrapped in Guardado along with its status text.
 */
#include "CierreDatos.h"

#include "Constantes.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "vdrlog.h"

namespace {

class TOperacionesVentana : public TOperacionesDatos {
public:
    explicit TOperacionesVentana(TFZentilo& z) : z_(z) {}
    void PararAvisos() override { z_.AvisoCitas.SetEnabled(false); }
    void ActivarAvisos() override { z_.AvisoCitas.SetEnabled(true); }
    void CerrarBCA() override {
        if (z_.BasesDatos())
            z_.BasesDatos()->CerrarBCA();
    }
    void CerrarBDUS() override {
        // A note typed and not yet saved goes to its date before the file closes.
        z_.GuardarNotaPendiente();
        if (z_.BasesDatos())
            z_.BasesDatos()->CerrarBDUS();
    }
    void AbrirBCA() override {
        if (z_.BasesDatos())
            z_.BasesDatos()->AbrirBCA();
    }
    void AbrirBDUS() override {
        if (z_.BasesDatos())
            z_.BasesDatos()->AbrirBDUS();
    }
    void Recargar() override { z_.RecargarTrasDatos(); }

private:
    TFZentilo& z_;
};

} // namespace

std::unique_ptr<TOperacionesDatos> OperacionesZentilo() {
    // Without a main window there is nothing to forward to, so callers receive null.
    if (!FZentilo)
        return nullptr;
    return std::make_unique<TOperacionesVentana>(*FZentilo);
}

TCierreDatos::TCierreDatos(TOperacionesDatos& op, bool conBCA) : op_(op), conBCA_(conBCA) {
    op_.PararAvisos();
    if (conBCA_)
        Guardado(QStringLiteral("Cerrando Zentilo.cdb."), [this] { op_.CerrarBCA(); });
    Guardado(QStringLiteral("Cerrando la base de datos."), [this] { op_.CerrarBDUS(); });
}

TCierreDatos::~TCierreDatos() {
    // A guard that leaves its scope without Reabrir or SinReabrir still reopens the files,
    // Zentilo.cdb first.
    if (!hecho_)
        Reabrir();
}

void TCierreDatos::Reabrir(bool bdusPrimero) {
    if (hecho_)
        return;
    // Set before any work, so a second call, or the destructor after an explicit call, does
    // nothing.
    hecho_ = true;
    const auto bca = [this] {
        if (conBCA_)
            Guardado(QStringLiteral("Abriendo Zentilo.cdb."), [this] { op_.AbrirBCA(); });
    };
    if (!bdusPrimero)
        bca();
    Guardado(QStringLiteral("Abriendo la base de datos."), [this] { op_.AbrirBDUS(); });
    if (bdusPrimero)
        bca();
    Guardado(QStringLiteral("Recargando el día."), [this] { op_.Recargar(); });
    // Reminders restart only when the setting asks for them, whatever their state was before the
    // close.
    if (ConfigUsuario.TXCitas.Avisar)
        op_.ActivarAvisos();
}
