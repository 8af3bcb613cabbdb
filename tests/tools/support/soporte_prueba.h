// The support tool's settings on a fresh program folder of the test's own (with the resource
// bundles), with a scripted prompter; undone at the end. Data.db files of any version are made
// on demand.
#pragma once

#include "ConstantesSoporte.h"
#include "entorno.h"
#include "prompter.h"
#include "vdbmotor.h"

#include <QDir>
#include <QFile>

inline constexpr const char* ClavePrueba = prueba::ClaveDataDb;

struct Soporte {
    Soporte() {
        qputenv("ZENTILO_DB_KEY", ClavePrueba);
        programa = prueba::CarpetaNueva(QStringLiteral("prog")) + QLatin1Char('/');
        // The skin and the pictures beside it, as installed: the window starts without
        // logging their absence into the log it shows.
        prueba::CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc"}, programa);
        InicializarConstantesSoporte(programa);
    }
    ~Soporte() { FinalizarConstantesSoporte(); }
    QString programa;
    TPrompterDePrueba prompter;
};

// "Zentilo.ini" in the user's folder with these CR LF lines.
inline void EscribirIni(const QByteArray& lineas) {
    QDir().mkpath(CarpetaUsuarioZentilo());
    prueba::EscribirFichero(CarpetaUsuarioZentilo() + FicheroIniAnterior, lineas);
}

// Opens Data.db of carpeta with the test's key (exclusivo: held for this connection alone).
inline void AbrirDataDB(TVDBDatabase& bd, const QString& carpeta, bool exclusivo = false) {
    bd.Directorio = carpeta;
    bd.NombreBD = FicheroBDUS;
    bd.Clave = ClaveBaseDatos(TClaveBD::BDUS);
    bd.Exclusivo = exclusivo;
    bd.Open();
}

// Leaves the first `quedan` rows of Relleno: the file keeps its size until packed.
inline void VaciarRelleno(const QString& carpeta, int quedan) {
    TVDBDatabase bd;
    AbrirDataDB(bd, carpeta);
    bd.ExecSQL(QStringLiteral("DELETE FROM Relleno WHERE Id > ?"), {quedan});
    bd.Close();
}

// Data.db in carpeta: table Version with one row, and `relleno` rows of 1 KiB in Relleno.
inline void CrearDataDB(const QString& carpeta, int version, int relleno = 0) {
    QDir().mkpath(carpeta);
    TVDBDatabase bd;
    bd.Directorio = carpeta;
    bd.NombreBD = FicheroBDUS;
    bd.Clave = ClaveBaseDatos(TClaveBD::BDUS);
    bd.Create();
    bd.ExecSQL(QStringLiteral("CREATE TABLE Version (Version INTEGER)"));
    bd.ExecSQL(QStringLiteral("INSERT INTO Version (Version) VALUES (?)"), {version});
    bd.ExecSQL(QStringLiteral("CREATE TABLE Relleno (Id INTEGER PRIMARY KEY, Datos BLOB)"));
    TTransaccionVdr tr(bd);
    for (int i = 0; i < relleno; ++i)
        bd.ExecSQL(QStringLiteral("INSERT INTO Relleno (Datos) VALUES (?)"),
                   {QByteArray(1024, char('a' + i % 26))});
    tr.Commit();
    bd.Close();
}
