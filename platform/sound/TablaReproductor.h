// What the player library offers the program: a table of C functions, so the two share no
// C++ types and the program need not link the library to call it.
#pragma once

extern "C" {

// Events a sound reports through its callback.
enum : int { SucesoFalloSonido = 1, SucesoFinSonido = 2 };

struct TTablaReproductor {
    int Version;
    // A sound of the file (UTF-16, largo units); aviso is called on the thread that made it.
    void* (*Crear)(const char16_t* fichero, int largo, void (*aviso)(void* contexto, int suceso),
                   void* contexto);
    // Whether the file could not be decoded (known once loading finished).
    int (*Error)(void* sonido);
    int (*Sonando)(void* sonido);
    void (*Reproducir)(void* sonido);
    void (*Parar)(void* sonido);
    void (*Destruir)(void* sonido);
};

inline constexpr int VersionTablaReproductor = 1;
// The library's only exported symbol.
inline constexpr const char* EntradaReproductor = "zentilo_reproductor";
using TEntradaReproductor = const TTablaReproductor* (*)();
}
