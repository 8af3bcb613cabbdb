#include "CambioUbicacion.h"

#include "CierreDatos.h"
#include "Constantes.h"
#include "CopiasSeguridad.h"
#include "UArranque.h"
#include "UBaseDatos.h"
#include "UPasswordUsuario.h"
#include "prompter.h"
#include "vdbmotor.h"
#include "vdrcarpetas.h"
#include "vdrlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

const QString MsgNuevaBaseSeleccionada =
    QStringLiteral("La nueva base de datos está seleccionada.\r\nAhora Zentilo se cerrará, podrá "
                   "abrirlo posteriormente.");
const QString MsgNoSeMovioBaseDatos = QStringLiteral(
    "No se ha podido copiar la base de datos a la nueva ubicación.\r\nZentilo sigue utilizando "
    "la ubicación anterior.");
const QString MsgNoSeCreoBaseDatos = QStringLiteral(
    "No se ha podido crear la base de datos en la nueva ubicación.\r\nZentilo sigue utilizando "
    "la ubicación anterior.");

QString MsgUbicacionNoValida(TRelacionRutas relacion) {
    QString motivo;
    switch (relacion) {
    case TRelacionRutas::Misma:
        motivo =
            QStringLiteral("La ubicación indicada es la ubicación actual de la base de datos.");
        break;
    case TRelacionRutas::Dentro:
        motivo = QStringLiteral(
            "La nueva ubicación no puede estar dentro de la ubicación actual de la base de datos.");
        break;
    case TRelacionRutas::Contiene:
    case TRelacionRutas::Ajenas:
        motivo = QStringLiteral(
            "La nueva ubicación no puede contener la ubicación actual de la base de datos.");
        break;
    }
    return motivo + QStringLiteral("\r\nNo se ha modificado nada.");
}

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

bool MismoContenido(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kBloque = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray ba = fa.read(kBloque);
        if (ba.isEmpty() || fb.read(kBloque) != ba)
            return false;
    }
    return fb.atEnd();
}

TFicheroNuevo CopiaVerificada(const QString& origen, const QString& destino,
                              bool permisosDelOrigen) {
    TFicheroNuevo n;
    n.Ruta = destino;
    n.Escribir = [origen](QIODevice& salida) {
        QFile f(origen);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("No se puede leer %1: %2")
                                         .arg(origen, f.errorString())
                                         .toStdString());
        while (!f.atEnd()) {
            const QByteArray b = f.read(1 << 20);
            if (b.isEmpty() || salida.write(b) != b.size())
                throw std::runtime_error(
                    QStringLiteral("No se puede copiar %1").arg(origen).toStdString());
        }
    };
    n.Comprobar = [origen, permisosDelOrigen](const QString& preparado) {
        if (!MismoContenido(origen, preparado))
            return QStringLiteral("La copia de %1 no coincide con el original.").arg(origen);
        // A program file keeps its execute bits; the user's data stays theirs alone (0600).
        if (permisosDelOrigen)
            QFile::setPermissions(preparado, QFile::permissions(origen));
        return QString();
    };
    return n;
}

bool CopiarSustituyendo(const QString& origen, const QString& destino) {
    // Copied onto itself, the "source" deleted afterwards would be the only copy.
    if (!QFileInfo(origen).isFile() || RelacionRutas(origen, destino) != TRelacionRutas::Ajenas)
        return false;
    return GuardarFicherosAtomicos({CopiaVerificada(origen, destino)});
}

bool AsentarDataDB(const QString& ruta) {
    if (!QFile::exists(ruta + QStringLiteral("-wal")))
        return true;
    try {
        TVDBDatabase::Asentar(ruta, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma));
        return true;
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Copiando la base de datos."));
        return false;
    }
}

bool CopiarDataDB(const QString& origen, const QString& destino) {
    if (!AsentarDataDB(origen))
        return false;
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
    const TRelacionRutas relacion = RelacionRutas(destino_, DirDatos);
    if (relacion != TRelacionRutas::Ajenas) {
        Registrar(QStringLiteral("Cambiando la ubicación de la base de datos."),
                  QStringLiteral("Ubicación rechazada: ") + destino_);
        Prompter().Avisar(MsgUbicacionNoValida(relacion), padre);
        return TFinUbicacion::Hecho;
    }
    CrearCarpetaPrivada(destino_);
    CrearCarpetaPrivada(destino_ + QStringLiteral("Backups"));
    CrearCarpetaPrivada(destino_ + QStringLiteral("Anterior"));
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
    // Backups made into the old folder's own Backups go on into the new one's.
    if (EsCarpetaBackupsDatos(ConfigUsuario.TXBackup.Directorio, anterior))
        ConfigUsuario.TXBackup.Directorio = destino_ + QStringLiteral("Backups/");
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
    // Two names of one folder: the archives are already where they belong.
    const bool mismaCarpeta = RelacionRutas(origen, destino) != TRelacionRutas::Ajenas;
    for (const QString& f : QDir(origen).entryList(QDir::Files, QDir::Name)) {
        if (f.size() <= 7 || mismaCarpeta)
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
