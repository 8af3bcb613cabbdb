#include "UWEB.h"

#include "Constantes.h"
#include "UPaginaDias.h"
#include "vdrenlace.h"

TFWeb::TFWeb(QWidget* padre) : Direccion(WebSoporteDefecto), padre_(padre) {}

bool TFWeb::FormShow() {
    // Only web pages reach the browser, never a local file or another scheme.
    const QUrl u = DireccionWebPermitida(Direccion);
    if (u.isEmpty()) {
        if (LogErrores)
            LogErrores->X(QStringLiteral("Dirección web no válida: ") + Direccion);
        return false;
    }
    return AbrirUrlExterna(u);
}

void RegistrarWeb(TAbridorModulos& abridores) {
    abridores.Web = [](QWidget* padre, const QString& direccion) {
        TFWeb web(padre);
        web.Direccion = direccion;
        web.FormShow();
    };
}
