#include "InicioConSistema.h"

#include "Constantes.h"
#include "vdrautoarranque.h"
#include "vdrregistro.h"

#include <QFileInfo>

QString LineaInicioConSistema(const QString& dirPrograma) {
    return QLatin1Char('"') + dirPrograma + QStringLiteral("Zentilo.exe\" LinCom31");
}

void PonerInicioConSistema(bool activo) {
    RegSetString(HKEY_CURRENT_USER, kClaveRun, NombrePrograma,
                 activo ? LineaInicioConSistema(DirPrograma) : QString());
}

void SincronizarInicioConSistema() {
    if (ModoPortable)
        return;
    const bool activo = ConfigUsuario.TXInicio.ConSistema;
    if (QFileInfo::exists(RutaAutoarranque(NombrePrograma)) != activo)
        PonerInicioConSistema(activo);
}
