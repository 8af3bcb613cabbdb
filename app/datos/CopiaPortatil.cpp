#include "CopiaPortatil.h"

#include "CambioUbicacion.h"
#include "CierreDatos.h"
#include "Constantes.h"
#include "vdrcarpetas.h"
#include "vdrfichero.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

namespace {

const QString kAyuda = QStringLiteral("Ayuda/");

// Copies over whatever the target holds; false when it could not.
bool Copiar(const QString& origen, const QString& destino) {
    if (!QFile::exists(origen))
        return false;
    QFile::remove(destino);
    return QFile::copy(origen, destino);
}

QStringList PaginasAyuda() {
    return QDir(DirPrograma + kAyuda).entryList(QDir::Files, QDir::Name);
}

} // namespace

const QStringList& FicherosPrograma() {
    static const QStringList lista{
        QStringLiteral("Zentilo"),      QStringLiteral("Zentilo.rcc"),
        QStringLiteral("Zentilo.cdb"),  QStringLiteral("Zentilo.keys"),
        QStringLiteral("vdrg.rcc"),     QStringLiteral("vdr.rcc"),
        QStringLiteral("libvdrrtl.so"), QStringLiteral("libvdrvdb.so"),
        QStringLiteral("libzdb.so"),    QStringLiteral("libzreproductor.so"),
    };
    return lista;
}

TUbicacionPortatil UbicacionPortatil(const QString& carpeta) {
    const QString absoluta = DirToPath(QDir(carpeta).absolutePath());
    QString raiz = DirToPath(QStorageInfo(absoluta).rootPath());
    if (raiz.isEmpty() || !absoluta.startsWith(raiz))
        raiz = QStringLiteral("/");
    return {raiz, absoluta.mid(raiz.size())};
}

QStringList LineasAutorun(const QString& relativa) {
    return {QStringLiteral("[autorun]"),
            QStringLiteral("OPEN=") + relativa + QStringLiteral("Zentilo"),
            QStringLiteral("ICON=") + relativa + QStringLiteral("Zentilo,0")};
}

QString MsgFicheroUsbAusente(const QString& fichero) {
    return QStringLiteral("El proceso de creación de Zentilo USB no se ha concluido\r\n"
                          "correctamente, el fichero ") +
           fichero +
           QStringLiteral(" no se encuentra en su ubicación.\r\n\nRepita el proceso de creación.");
}

TCopiaPortatil::TCopiaPortatil(const QString& destino) : destino_(DirToPath(destino)) {}

void TCopiaPortatil::Paso(const QString& operacion) {
    if (!operacion.isEmpty() && Operacion)
        Operacion(operacion);
    if (operacion.isEmpty() && Avanzar)
        Avanzar();
}

QString TCopiaPortatil::FicheroSkin() const {
    return SubdirSkins + ConfigUsuario.TXSkin.Nombre + QStringLiteral(".skn");
}

QString TCopiaPortatil::Exportar(bool autorun) {
    Paso(QStringLiteral("Creando directorios ..."));
    QDir().mkpath(destino_ + SubdirBDPortatil);
    QDir().mkpath(destino_ + SubdirSkins);
    QDir().mkpath(destino_ + kAyuda);
    Paso();

    Paso(QStringLiteral("Copiando Base de Datos ..."));
    CopiarDataDB(DirDatos + FicheroBDUS, destino_ + SubdirBDPortatil + FicheroBDUS);
    Paso();

    Paso(QStringLiteral("Copiando ficheros de programa ..."));
    for (const QString& f : FicherosPrograma()) {
        Copiar(DirPrograma + f, destino_ + f);
        Paso();
    }
    for (const QString& f : PaginasAyuda())
        Copiar(DirPrograma + kAyuda + f, destino_ + kAyuda + f);
    Paso();

    Paso(QStringLiteral("Copiando Skin ..."));
    Copiar(DirPrograma + FicheroSkin(), destino_ + FicheroSkin());
    Paso();

    // The user's settings with PenDrive set, written straight into the copy: the user's own
    // file is left as it is.
    Paso(QStringLiteral("Creando fichero de configuración ..."));
    Guardado(QStringLiteral("Creando la configuración de Zentilo USB."), [this] {
        if (!IniConfiguracion)
            return;
        TvdrIniFile ini;
        QStringList lineas;
        IniConfiguracion->GetStrings(lineas);
        ini.SetStrings(lineas);
        ini.WriteBool(QStringLiteral("Inicio"), QStringLiteral("PenDrive"), true);
        QStringList copia;
        ini.GetStrings(copia);
        GuardarFicheroAtomico(destino_ + FicheroIni, UnirLineasCrLf(copia));
    });
    Paso();

    Paso(QStringLiteral("Comprobando estructura ..."));
    QString ausente;
    for (const QString& f : FicherosPrograma())
        if (!QFile::exists(destino_ + f)) {
            ausente = f;
            break;
        }
    Paso();

    if (autorun) {
        const TUbicacionPortatil u = UbicacionPortatil(destino_);
        GuardarFicheroAtomico(u.Raiz + FicheroAutorun, UnirLineasCrLf(LineasAutorun(u.Relativa)));
    }
    Paso(QStringLiteral("Zentilo USB terminado ..."));
    return ausente;
}

void TCopiaPortatil::Borrar() {
    Paso(QStringLiteral("Borrando Zentilo USB ..."));
    QStringList ficheros{SubdirBDPortatil + FicheroBDUS, FicheroLog};
    ficheros << FicherosPrograma() << FicheroIni << FicheroSkin();
    for (const QString& f : PaginasAyuda())
        ficheros << kAyuda + f;
    for (const QString& f : ficheros) {
        QFile::remove(destino_ + f);
        Paso();
    }
    QFile::remove(UbicacionPortatil(destino_).Raiz + FicheroAutorun);
    // Only when empty: other files of the user stay.
    for (const QString& d : {SubdirSkins, SubdirBDPortatil, kAyuda})
        QDir().rmdir(destino_ + d);
    Paso(QStringLiteral("Borrado de Zentilo USB terminado."));
}

bool TCopiaPortatil::Importar(TOperacionesDatos& op) {
    Paso(QStringLiteral("Copiando Base de Datos ..."));
    const QString origen = destino_ + SubdirBDPortatil + FicheroBDUS;
    TCierreDatos cierre(op);
    if (!QFile::exists(origen)) {
        Paso(QStringLiteral("ERROR. No existe BD en la ubicación."));
        return false;
    }
    // The data folder has a whole database at every moment.
    const bool bien = CopiarDataDB(origen, DirDatos + FicheroBDUS);
    Paso();
    cierre.Reabrir(true);
    if (!bien) {
        Registrar(QStringLiteral("Importando Zentilo USB."),
                  QStringLiteral("No se puede copiar ") + origen);
        Paso(QStringLiteral("ERROR. No se ha podido copiar la BD de la ubicación."));
        return false;
    }
    Paso(QStringLiteral("Zentilo USB importado ..."));
    return true;
}
