#include "BackupComandos.h"

#include "vdrcarpetas.h"
#include "vdrini.h"
#include "vdrsistema.h"

#include <stdexcept>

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
    e.DirDatos = DirToPath(ini.ReadString(QStringLiteral("Inicio"), QStringLiteral("Base Datos"),
                                          DirToPath(dirDocumentos) + QStringLiteral("Zentilo 7/")));
    e.NombreSkin = ini.ReadString(QStringLiteral("Skin"), QStringLiteral("Nombre"),
                                  QStringLiteral("Estandar"));
    return e;
}

QString VersionActual(const QString& dirPrograma) {
    return GetFileVersion(DirToPath(dirPrograma) + QStringLiteral("Zentilo"),
                          QStringLiteral("%d.%d.%d.%d"));
}
