/*
 * Finds the player library at run time with dlopen, takes its function table from the single entry
 * point and caches it per library path. TSonido wraps one sound handle from that table and turns
 * the table's callbacks into the Fallo and Terminado signals. Abrir must come first. Until it
 * succeeds, the other calls do nothing, Error reports true and Sonando false.
 */
#include "vdrsonido.h"

#include "TablaReproductor.h"
#include "vdrlog.h"

#include <QCoreApplication>
#include <QFile>
#include <dlfcn.h>

namespace {

constexpr const char* kBiblioteca = "libzreproductor.so";

struct TCarga {
    QString Ruta;
    const TTablaReproductor* Tabla = nullptr;
};

// An empty path means the library beside the executable if it is there, else the bare name for the
// dynamic loader to search. A missing library, a missing entry or another table version logs a
// reason and returns null.
const TTablaReproductor* Cargar(const QString& ruta) {
    QString fichero = ruta;
    if (fichero.isEmpty()) {
        const QString propia =
            QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kBiblioteca);
        // Test programs live outside the program folder, which their run path names.
        fichero = QFile::exists(propia) ? propia : QLatin1String(kBiblioteca);
    }
    // Kept loaded for the life of the process, as a linked library would be.
    void* lib = dlopen(QFile::encodeName(fichero).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto entrada =
        lib ? reinterpret_cast<TEntradaReproductor>(dlsym(lib, EntradaReproductor)) : nullptr;
    const TTablaReproductor* tabla = entrada ? entrada() : nullptr;
    if (tabla && tabla->Version == VersionTablaReproductor)
        return tabla;
    const char* motivo = dlerror();
    Registrar(QStringLiteral("Cargando el reproductor de sonido."),
              motivo ? QString::fromLocal8Bit(motivo)
                     : fichero + QStringLiteral(": versión incompatible"));
    return nullptr;
}

const TTablaReproductor* Tabla() {
    // "\n" never equals a real path, including the empty default, so the first call always loads.
    // Later calls reload only when RutaReproductor changes, and a failed load is not retried for
    // the same path.
    static TCarga carga{QStringLiteral("\n"), nullptr};
    if (carga.Ruta != RutaReproductor()) {
        carga.Ruta = RutaReproductor();
        carga.Tabla = Cargar(carga.Ruta);
    }
    return carga.Tabla;
}

} // namespace

QString& RutaReproductor() {
    static QString ruta;
    return ruta;
}

bool ReproductorDisponible() {
    return Tabla() != nullptr;
}

TSonido::TSonido(QObject* padre) : QObject(padre) {}

TSonido::~TSonido() {
    Soltar();
}

// Uses the table that created the sound, even if Tabla has since moved to another library.
void TSonido::Soltar() {
    if (sonido_)
        tabla_->Destruir(sonido_);
    sonido_ = nullptr;
}

bool TSonido::Abrir(const QString& fichero) {
    Soltar();
    fichero_ = fichero;
    tabla_ = Tabla();
    if (!tabla_)
        return false;
    // Passes this as the callback context. Aviso casts it back, and the sound is released no later
    // than the destructor.
    sonido_ = tabla_->Crear(reinterpret_cast<const char16_t*>(fichero.utf16()),
                            static_cast<int>(fichero.size()), &TSonido::Aviso, this);
    return sonido_ != nullptr;
}

bool TSonido::Error() const {
    return !sonido_ || tabla_->Error(sonido_);
}

bool TSonido::Sonando() const {
    return sonido_ && tabla_->Sonando(sonido_);
}

void TSonido::Reproducir() {
    if (sonido_)
        tabla_->Reproducir(sonido_);
}

void TSonido::Parar() {
    if (sonido_)
        tabla_->Parar(sonido_);
}

// Event codes other than the two known ones are ignored.
void TSonido::Aviso(void* contexto, int suceso) {
    auto* yo = static_cast<TSonido*>(contexto);
    if (suceso == SucesoFalloSonido)
        emit yo->Fallo();
    else if (suceso == SucesoFinSonido)
        emit yo->Terminado();
}
