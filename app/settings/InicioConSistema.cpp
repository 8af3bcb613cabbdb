#include "InicioConSistema.h"

#include "Constantes.h"
#include "vdrautoarranque.h"
#include "vdrregistro.h"

#include <QFileInfo>
#include <future>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

std::mutex mutexPendiente;
std::future<void> pendiente;

std::future<void> TomarPendiente() {
    const std::lock_guard<std::mutex> cierre(mutexPendiente);
    return std::exchange(pendiente, {});
}

void Sincronizar(bool activo, const QString& dirPrograma) {
    if (QFileInfo::exists(RutaAutoarranque(NombrePrograma)) != activo)
        RegSetString(HKEY_CURRENT_USER, kClaveRun, NombrePrograma,
                     activo ? LineaInicioConSistema(dirPrograma) : QString());
}

} // namespace

QString LineaInicioConSistema(const QString& dirPrograma) {
    return QLatin1Char('"') + dirPrograma + QStringLiteral("Zentilo.exe\" LinCom31");
}

void PonerInicioConSistema(bool activo) {
    if (std::future<void> f = TomarPendiente(); f.valid())
        f.wait();
    RegSetString(HKEY_CURRENT_USER, kClaveRun, NombrePrograma,
                 activo ? LineaInicioConSistema(DirPrograma) : QString());
}

void SincronizarInicioConSistema() {
    if (ModoPortable)
        return;
    Sincronizar(ConfigUsuario.TXInicio.ConSistema, DirPrograma);
}

void AdelantarInicioConSistema() {
    EsperarInicioConSistema();
    if (ModoPortable)
        return;
    const bool activo = ConfigUsuario.TXInicio.ConSistema;
    const QString dirPrograma = DirPrograma;
    try {
        auto f = std::async(std::launch::async,
                            [activo, dirPrograma] { Sincronizar(activo, dirPrograma); });
        const std::lock_guard<std::mutex> cierre(mutexPendiente);
        pendiente = std::move(f);
    } catch (const std::system_error&) {
        // No thread to be had: done here, as it always was.
        Sincronizar(activo, dirPrograma);
    }
}

void EsperarInicioConSistema() {
    if (std::future<void> f = TomarPendiente(); f.valid())
        f.get();
}
