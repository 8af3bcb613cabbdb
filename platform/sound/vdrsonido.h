// Sound files for the reminders and the settings' test buttons. The player library
// (libzreproductor.so, beside the programs) is loaded the first time a sound is wanted; without
// it, or with a file it cannot decode, a sound simply reports an error and the caller beeps.
#pragma once

#include <QObject>
#include <QString>

struct TTablaReproductor;

class TSonido : public QObject {
    Q_OBJECT
public:
    explicit TSonido(QObject* padre = nullptr);
    ~TSonido() override;

    // Takes the file to play; false when the player library cannot be loaded.
    bool Abrir(const QString& fichero);
    const QString& Fichero() const { return fichero_; }
    // No player, or a file it could not decode (this may show only after Abrir).
    bool Error() const;
    bool Sonando() const;
    // Plays the file once (when it has loaded, if it is still loading).
    void Reproducir();
    void Parar();

signals:
    // The file turned out not to be playable.
    void Fallo();
    // Playing stopped.
    void Terminado();

private:
    static void Aviso(void* contexto, int suceso);
    void Soltar();

    // The table that made sonido_, which also lets it go.
    const TTablaReproductor* tabla_ = nullptr;
    void* sonido_ = nullptr;
    QString fichero_;
};

// Loads the player library, once; false (the reason logged) when it is missing or broken.
bool ReproductorDisponible();
// The file the player library is loaded from; empty: "libzreproductor.so" in the program's
// folder, else as the dynamic loader finds it. Tests point it elsewhere before the first sound.
QString& RutaReproductor();
