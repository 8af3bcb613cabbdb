/*
 * Keeps the session-start entry in step with the setting through one shared task, pendiente.
 * AdelantarInicioConSistema starts a sync on it, while PonerInicioConSistema and
 * EsperarInicioConSistema wait for it, so a later choice by the user is written after the start-up
 * sync.
 */
#include "InicioConSistema.h"

#include "Constantes.h"
#include "vdraparte.h"
#include "vdrautoarranque.h"
#include "vdrregistro.h"

#include <QFileInfo>

namespace {

TTareaAparte pendiente;

void Sincronizar(bool activo, const QString& dirPrograma) {
    // Writes only when the entry's presence differs from the wanted state; switching off writes an
    // empty value.
    if (QFileInfo::exists(RutaAutoarranque(NombrePrograma)) != activo)
        RegSetString(HKEY_CURRENT_USER, kClaveRun, NombrePrograma,
                     activo ? LineaInicioConSistema(dirPrograma) : QString());
}

} // namespace

QString LineaInicioConSistema(const QString& dirPrograma) {
    return QLatin1Char('"') + dirPrograma + QStringLiteral("Zentilo.exe\" LinCom31");
}

void PonerInicioConSistema(bool activo) {
    // Without this wait, a start-up sync still running could overwrite the user's choice.
    pendiente.Esperar();
    RegSetString(HKEY_CURRENT_USER, kClaveRun, NombrePrograma,
                 activo ? LineaInicioConSistema(DirPrograma) : QString());
}

void AdelantarInicioConSistema() {
    EsperarInicioConSistema();
    if (ModoPortable)
        return;
    const bool activo = ConfigUsuario.TXInicio.ConSistema;
    const QString dirPrograma = DirPrograma;
    pendiente.Empezar([activo, dirPrograma] { Sincronizar(activo, dirPrograma); },
                      TTareaAparte::TSinHilo::HacerAqui);
}

void EsperarInicioConSistema() {
    pendiente.Terminar();
}
