// Shared set-up of the backup tests: a user with settings, log and data in a private HOME.
#pragma once

#include "BackupComandos.h"
#include "Constantes.h"
#include "Esquema.h"
#include "entorno.h"
#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdrcarpetas.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace prueba {

// The bytes of a small Data.db as a restore checks it: it opens with the program's key and
// holds every table of this version, empty but for its version row.
inline QByteArray DataDBPequeno(const QString& programa = CarpetaProgramas()) {
    const QString carpeta = CarpetaNueva(QStringLiteral("datadb"));
    {
        TVDBDatabase bd;
        bd.Directorio = carpeta;
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, programa);
        bd.Create();
        for (const TTablaEsquema& t : EsquemaDataDB())
            bd.CrearTabla(t.def);
        bd.ExecSQL(QStringLiteral("INSERT INTO Version (Codigo, Version) VALUES (?, ?)"),
                   {QStringLiteral("20261213101010000"), VersionBDUS});
    }
    return LeerFichero(carpeta + QStringLiteral("/Data.db"));
}

struct TUsuarioBackup {
    TEntornoBackup Entorno;
    QByteArray Datos = DataDBPequeno();
    QByteArray Ini;
    QByteArray Log = QByteArray("Zentilo 7.3.5\r\nInicio de Zentilo\r\n").repeated(300);
};

// Writes the settings file (data folder and skin), Data.db and the log the way the main
// program leaves them; the data folder has a blank in its name.
inline TUsuarioBackup CrearUsuario(const QString& programa = CarpetaProgramas()) {
    TUsuarioBackup u;
    const QString datos = GetPathDocuments() + QStringLiteral("Mis Datos/");
    QDir().mkpath(datos);
    QDir().mkpath(GetPathUserData() + QStringLiteral("Zentilo"));
    u.Ini = QStringLiteral(
                "[Inicio]\r\nDirec=%1\r\nBase Datos=%2\r\n\r\n[Skin]\r\nNombre=Estandar\r\n\r\n")
                .arg(DirToPath(programa), datos)
                .toUtf8();
    u.Entorno = LeerEntorno(programa, GetDirUserData(), GetDirDocuments());
    EscribirFichero(u.Entorno.FicheroIni, u.Ini);
    u.Entorno = LeerEntorno(programa, GetDirUserData(), GetDirDocuments());
    EscribirFichero(u.Entorno.FicheroDatos(), u.Datos);
    EscribirFichero(u.Entorno.FicheroLog, u.Log);
    return u;
}

struct TSalidaHerramienta {
    int Codigo = -1;
    QString Salida;
};

// Runs an outside tool (unzip, zip) or one of our programs and waits for it.
inline TSalidaHerramienta Herramienta(const QString& programa, const QStringList& argumentos,
                                      const QString& carpeta = QString()) {
    QProcess p;
    if (!carpeta.isEmpty())
        p.setWorkingDirectory(carpeta);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    TSalidaHerramienta r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Salida = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace prueba
