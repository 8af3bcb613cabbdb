#include "CambioUbicacion.h"

#include "CierreDatos.h"
#include "Constantes.h"
#include "UArranque.h"
#include "UBaseDatos.h"
#include "UPasswordUsuario.h"
#include "prompter.h"
#include "vdbmotor.h"
#include "vdrcarpetas.h"
#include "vdrlog.h"

#include <QDir>
#include <QFile>
#include <cstdio>

const QString MsgNuevaBaseSeleccionada =
    QStringLiteral("La nueva base de datos está seleccionada.\r\nAhora Zentilo se cerrará, podrá "
                   "abrirlo posteriormente.");
const QString MsgNoSeMovioBaseDatos = QStringLiteral(
    "No se ha podido copiar la base de datos a la nueva ubicación.\r\nZentilo sigue utilizando "
    "la ubicación anterior.");
const QString MsgNoSeCreoBaseDatos = QStringLiteral(
    "No se ha podido crear la base de datos en la nueva ubicación.\r\nZentilo sigue utilizando "
    "la ubicación anterior.");

QString MsgBackupsNoMovidos(const QStringList& ficheros) {
    return QStringLiteral("La base de datos se ha trasladado, pero estas copias de seguridad "
                          "siguen en la ubicación anterior:\r\n") +
           ficheros.join(QStringLiteral("\r\n"));
}

namespace {

bool TieneBaseDatos(const QString& carpeta) {
    return QFile::exists(carpeta + FicheroBDUS);
}

void GrabarAhora() {
    Guardado(QStringLiteral("Escribiendo Configuración"), [] { GrabarConfiguracion(); });
}

} // namespace

bool CopiarSustituyendo(const QString& origen, const QString& destino) {
    const QString temporal = destino + QStringLiteral(".copiando");
    QFile::remove(temporal);
    bool bien = QFile::copy(origen, temporal);
    if (bien)
        bien = std::rename(QFile::encodeName(temporal).constData(),
                           QFile::encodeName(destino).constData()) == 0;
    QFile::remove(temporal);
    return bien;
}

bool CopiarDataDB(const QString& origen, const QString& destino) {
    if (QFile::exists(origen + QStringLiteral("-wal"))) {
        try {
            TVDBDatabase::Asentar(origen, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma));
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Copiando la base de datos."));
            return false;
        }
    }
    TVDBDatabase::BorrarAnexos(destino);
    return CopiarSustituyendo(origen, destino);
}

TOpcionesUbicacion OpcionesUbicacion(const QString& dirDatos, const QString& destino) {
    TOpcionesUbicacion o;
    o.Mover = TieneBaseDatos(dirDatos);
    const QString t = DirToPath(destino);
    o.Utilizar = QFile::exists(t + FicheroBDUS) || QFile::exists(t + FicheroBUA) ||
                 QFile::exists(t + FicheroBUS);
    o.Marcada = o.Utilizar ? TOpcionUbicacion::Utilizar : TOpcionUbicacion::Mover;
    if (!o.Utilizar && !o.Mover)
        o.Marcada = TOpcionUbicacion::Crear;
    return o;
}

TCambioUbicacion::TCambioUbicacion(TBasesDatos& bd, TOperacionesDatos& op, const QString& destino)
    : bd_(bd), op_(op), destino_(DirToPath(destino)) {}

void TCambioUbicacion::Paso() {
    if (Avanzar)
        Avanzar();
}

TFinUbicacion TCambioUbicacion::Ejecutar(TOpcionUbicacion opcion, QWidget* padre) {
    QDir().mkpath(destino_ + QStringLiteral("Backups"));
    QDir().mkpath(destino_ + QStringLiteral("Anterior"));
    TCierreDatos cierre(op_);
    switch (opcion) {
    case TOpcionUbicacion::Mover:
        Mover(padre);
        break;
    case TOpcionUbicacion::Crear:
        Crear(padre);
        break;
    case TOpcionUbicacion::Utilizar:
        if (Utilizar(padre) == TFinUbicacion::Terminar) {
            cierre.SinReabrir();
            return TFinUbicacion::Terminar;
        }
        break;
    }
    DirBackups = DirDatos + QStringLiteral("Backups/");
    DirAnterior = DirDatos + QStringLiteral("Anterior/");
    cierre.Reabrir();
    Paso();
    return TFinUbicacion::Hecho;
}

void TCambioUbicacion::Mover(QWidget* padre) {
    const QString anterior = DirDatos;
    Paso();
    // The new folder takes the database whole before it becomes the data folder.
    if (!CopiarDataDB(anterior + FicheroBDUS, destino_ + FicheroBDUS)) {
        Registrar(QStringLiteral("Moviendo la base de datos."),
                  QStringLiteral("No se puede copiar a ") + destino_);
        Prompter().Avisar(MsgNoSeMovioBaseDatos, padre);
        return;
    }
    Paso();
    DirDatos = destino_;
    GrabarAhora();
    Paso();
    if (!QFile::remove(anterior + FicheroBDUS))
        Registrar(QStringLiteral("Moviendo la base de datos."),
                  QStringLiteral("No se puede borrar ") + anterior + FicheroBDUS);
    TVDBDatabase::BorrarAnexos(anterior + FicheroBDUS);
    Paso();
    // The backup archives follow, each on its own; what stays behind is reported.
    const QString origen = anterior + QStringLiteral("Backups/");
    const QString destino = destino_ + QStringLiteral("Backups/");
    QStringList fallidos;
    for (const QString& f : QDir(origen).entryList(QDir::Files, QDir::Name)) {
        if (f.size() <= 7)
            continue;
        if (CopiarSustituyendo(origen + f, destino + f))
            QFile::remove(origen + f);
        else
            fallidos << f;
    }
    Paso();
    if (!fallidos.isEmpty()) {
        Registrar(QStringLiteral("Moviendo las copias de seguridad."), fallidos.join(u' '));
        Prompter().Avisar(MsgBackupsNoMovidos(fallidos), padre);
    }
}

void TCambioUbicacion::Crear(QWidget* padre) {
    const QString anterior = DirDatos;
    bool primeraVez = true;
    Guardado(QStringLiteral("Leyendo el usuario de la base de datos."), [&] {
        bd_.AbrirBDUS();
        primeraVez = bd_.BDUS.ValorSQL(QStringLiteral("SELECT PrimeraVez FROM Usuario")).toBool();
    });
    bd_.CerrarBDUS();
    Paso();
    DirDatos = destino_;
    QFile::remove(destino_ + FicheroBDUS);
    TVDBDatabase::BorrarAnexos(destino_ + FicheroBDUS);
    if (!bd_.CrearBaseDatos()) {
        // The settings keep naming the old folder, which still holds its database.
        DirDatos = anterior;
        Prompter().Avisar(MsgNoSeCreoBaseDatos, padre);
        return;
    }
    Paso();
    GrabarAhora();
    Guardado(QStringLiteral("Escribiendo el usuario de la base de datos."), [&] {
        bd_.AbrirBDUS();
        bd_.BDUS.ExecSQL(QStringLiteral("UPDATE Usuario SET PrimeraVez = ?"), {primeraVez});
    });
    bd_.CerrarBDUS();
    Paso();
}

TFinUbicacion TCambioUbicacion::Utilizar(QWidget* padre) {
    const QString anterior = DirDatos;
    DirDatos = destino_;
    if (!TieneBaseDatos(destino_)) {
        // Only an older version's files: the next start converts them.
        GrabarAhora();
        Prompter().Informar(MsgNuevaBaseSeleccionada, padre);
        return TFinUbicacion::Terminar;
    }
    // Older data is left exactly as it is (opening would complete its tables): the next start
    // converts it and asks for its password.
    const TDatosExistentes datos = ExaminarDatos(destino_, DirPrograma);
    if (datos.Estado == TEstadoDatos::Anterior) {
        GrabarAhora();
        Prompter().Informar(MsgBaseDatosAnterior, padre);
        return TFinUbicacion::Terminar;
    }
    TPasswordUsuario r = TPasswordUsuario::Cancelado;
    if (datos.Estado == TEstadoDatos::Actual) {
        try {
            bd_.AbrirBDUS();
            r = PedirPasswordUsuario(bd_, QStringLiteral("Password"), {}, padre);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo la base de datos de la nueva ubicación."));
        }
    }
    bd_.CerrarBDUS();
    if (r != TPasswordUsuario::Satisfecho) {
        DirDatos = anterior;
        Prompter().Avisar(MsgErrorPassword, padre);
        return TFinUbicacion::Hecho;
    }
    GrabarAhora();
    return TFinUbicacion::Hecho;
}
