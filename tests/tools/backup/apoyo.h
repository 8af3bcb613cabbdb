// Shared set-up of the backup tests: a user with settings, log and data in a private HOME.
#pragma once

#include "BackupComandos.h"
#include "entorno.h"
#include "vdrcarpetas.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace prueba {

struct TUsuarioBackup {
    TEntornoBackup Entorno;
    QByteArray Datos = QByteArray("SQLite format 3\0datos del usuario ", 34).repeated(300);
    QByteArray Ini;
    QByteArray Log = "Zentilo 7.3.5\r\nInicio de Zentilo\r\n";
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
