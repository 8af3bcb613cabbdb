#include "ConstantesSoporte.h"

#include "vdrcarpetas.h"
#include "vdrdia.h"
#include "vdrfichero.h"

#include <QDir>
#include <QFile>

const QString CorreoSoporte = QStringLiteral("soporte@zentilo.example");
const QString WebFabricante = QStringLiteral("https://www.zentilo.example");

QString FicheroTemporalBD;
QString FicheroTemporal;

namespace {

// The settings of one settings file: defaults first, then what the file says. Reading never
// marks the store as changed, so dropping it writes nothing.
void LeerIni(const QString& ruta) {
    ConfiguracionPorDefecto();
    try {
        IniConfiguracion = std::make_unique<TvdrIniFile>(ruta);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo la configuración."));
        IniConfiguracion = std::make_unique<TvdrIniFile>();
    }
}

// The settings file the main program writes; an older release's name when only that exists
// (reading only the older name would report stale settings and look in a stale data folder).
QString FicheroIniSoporte(const QString& carpeta) {
    return QFile::exists(carpeta + FicheroIni) ? carpeta + FicheroIni
                                               : carpeta + FicheroIniAnterior;
}

QString DatosPorDefecto() {
    return GetPathDocuments() + QStringLiteral("Zentilo 7/");
}

void CarpetasDeDatos() {
    DirSkins = DirPrograma + SubdirSkins;
    DirBackups = DirDatos + QStringLiteral("Backups/");
    DirAnterior = DirDatos + QStringLiteral("Anterior/");
}

} // namespace

QString CarpetaUsuarioZentilo() {
    return GetPathUserData() + NombrePrograma + QLatin1Char('/');
}

void InicializarConstantesSoporte(const QString& dirPrograma) {
    DirPrograma = DirToPath(dirPrograma.isEmpty() ? GetDirApplication() : dirPrograma);
    ModoPortable =
        QFile::exists(DirPrograma + FicheroIni) || QFile::exists(DirPrograma + FicheroIniAnterior);
    DirUsuario = DirPrograma;
    if (!ModoPortable) {
        DirUsuario = CarpetaUsuarioZentilo();
        CrearCarpetaPrivada(DirUsuario);
    }
    LeerIni(FicheroIniSoporte(DirUsuario));
    DirDatos = ModoPortable ? DirPrograma + QStringLiteral("BD/")
                            : DirToPath(IniConfiguracion->ReadString(QStringLiteral("Inicio"),
                                                                     QStringLiteral("Base Datos"),
                                                                     DatosPorDefecto()));
    CarpetasDeDatos();
    LeerConfiguracion();

    LogErrores = std::make_unique<TErrorLog>();
    LogErrores->FileName = DirUsuario + FicheroLog;
    LogErrores->TextoCab = NombrePrograma + QLatin1Char(' ') + VersionSoporte;
    LogErrores->TextoPie = NombrePrograma;
    LogErrores->MaxLines = 2000;
    try {
        LogErrores->Cabecera();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo el registro de errores."));
    }
    RegistrarAvisosConfiguracion();

    const QString id = GetIDFromDate();
    FicheroTemporalBD = id + QStringLiteral(".db");
    FicheroTemporal = id + QStringLiteral(".file");
}

void CargarConfiguracionSoporte() {
    LeerIni(FicheroIniSoporte(CarpetaUsuarioZentilo()));
    DirDatos = DirToPath(IniConfiguracion->ReadString(
        QStringLiteral("Inicio"), QStringLiteral("Base Datos"), DatosPorDefecto()));
    CarpetasDeDatos();
    LeerConfiguracion();
}

void FinalizarConstantesSoporte() {
    for (const QString& nombre : {FicheroTemporalBD, FicheroTemporal}) {
        if (!nombre.isEmpty() && QFile::exists(DirDatos + nombre))
            QFile::remove(DirDatos + nombre);
    }
    IniConfiguracion.reset();
    try {
        if (LogErrores)
            LogErrores->Pie();
    } catch (...) {
        // The log cannot be written: nothing else to tell it to.
    }
    LogErrores.reset();
}
