#include "BackupComandos.h"

#include "vdrcarpetas.h"
#include "vdrini.h"
#include "vdrsistema.h"

#include <stdexcept>

const QString TextoUso = QStringLiteral(
    "Uso: Backup Zent7 Backup <carpeta destino> <archivo> [Redundante]\n"
    "     Backup Zent7 Restore <ruta del archivo> <archivo> [config]\n"
    "Estado de salida: 0 terminado correctamente; 1 llamada incorrecta (sin Zent7 o con un "
    "modo desconocido); 2 fallo del backup o de la restauración (no se ha cambiado ningún "
    "fichero); 3 restauración rechazada o cancelada (no se ha cambiado ningún fichero).\n");

TComandoBackup LeerComando(const QStringList& argumentos) {
    TComandoBackup c;
    c.Valido = argumentos.value(0) == CodigoProducto;
    if (!c.Valido)
        return c;
    c.Modo = argumentos.value(1);
    c.Destino = argumentos.value(2);
    c.Archivo = argumentos.value(3);
    c.Opcion = argumentos.value(4);
    return c;
}

TEntornoBackup LeerEntorno(const QString& dirPrograma, const QString& dirUsuarioDatos,
                           const QString& dirDocumentos) {
    TEntornoBackup e;
    e.DirPrograma = DirToPath(dirPrograma);
    const QString dirUsuario = DirToPath(dirUsuarioDatos) + QStringLiteral("Zentilo/");
    e.FicheroIni = dirUsuario + QStringLiteral("Zentilo7.ini");
    e.FicheroLog = dirUsuario + QStringLiteral("Zentilo.log");
    // Loaded without a file name: the store can never write the user's settings back.
    TvdrIniFile ini;
    try {
        ini.AppendFromFile(e.FicheroIni);
    } catch (const std::exception&) {
        // An unreadable file counts as a missing one: the defaults stand.
    }
    // The same default as the main program's, so both look at one data folder.
    const QString defecto = DirToPath(dirDocumentos) + QStringLiteral("Zentilo 7/");
    const QString datos =
        ini.ReadString(QStringLiteral("Inicio"), QStringLiteral("Base Datos"), defecto);
    // A value no file system can hold is a bad setting, as the main program takes it.
    e.DirDatos = RutaAdmisible(datos) ? DirToPath(datos) : defecto;
    e.NombreSkin = ini.ReadString(QStringLiteral("Skin"), QStringLiteral("Nombre"),
                                  QStringLiteral("Estandar"));
    return e;
}

QString VersionActual(const QString& dirPrograma) {
    return GetFileVersion(DirToPath(dirPrograma) + QStringLiteral("Zentilo"),
                          QStringLiteral("%d.%d.%d.%d"));
}
