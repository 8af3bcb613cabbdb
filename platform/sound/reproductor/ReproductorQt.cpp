// The player library: QSoundEffect behind the C table of TablaReproductor.h.
#include "TablaReproductor.h"

#include <QSoundEffect>
#include <QString>
#include <QUrl>

namespace {

// Returns a new QSoundEffect that the caller owns until Destruir. Both connections use the effect
// as their context, so they end with it.
void* Crear(const char16_t* fichero, int largo, void (*aviso)(void*, int), void* contexto) {
    auto* efecto = new QSoundEffect;
    if (aviso) {
        QObject::connect(efecto, &QSoundEffect::statusChanged, efecto, [=] {
            if (efecto->status() == QSoundEffect::Error)
                aviso(contexto, SucesoFalloSonido);
        });
        QObject::connect(efecto, &QSoundEffect::playingChanged, efecto, [=] {
            if (!efecto->isPlaying())
                aviso(contexto, SucesoFinSonido);
        });
    }
    // The path is built from exactly largo UTF-16 units, so fichero need not be terminated.
    efecto->setSource(QUrl::fromLocalFile(QString(reinterpret_cast<const QChar*>(fichero), largo)));
    return efecto;
}

QSoundEffect* Efecto(void* sonido) {
    return static_cast<QSoundEffect*>(sonido);
}

int Error(void* sonido) {
    return Efecto(sonido)->status() == QSoundEffect::Error;
}
int Sonando(void* sonido) {
    return Efecto(sonido)->isPlaying();
}
void Reproducir(void* sonido) {
    Efecto(sonido)->play();
}
void Parar(void* sonido) {
    Efecto(sonido)->stop();
}
void Destruir(void* sonido) {
    // No event may reach the caller once it has let the sound go.
    QObject::disconnect(Efecto(sonido), nullptr, Efecto(sonido), nullptr);
    delete Efecto(sonido);
}

// Initialised in member order, which must match TTablaReproductor field by field.
const TTablaReproductor kTabla{
    VersionTablaReproductor, Crear, Error, Sonando, Reproducir, Parar, Destruir};

} // namespace

// The only symbol given default visibility; its name must equal EntradaReproductor for dlsym to
// find it.
extern "C" __attribute__((visibility("default"))) const TTablaReproductor* zentilo_reproductor() {
    return &kTabla;
}
