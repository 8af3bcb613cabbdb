// Start-up work moved off the main thread's path to the window.
#pragma once

#include "UArranque.h"
#include "UPaginaReloj.h"
#include "UVistaDia.h"

#include <QString>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

class TBasesDatos;

// The month control's note markers of the month shown at start-up (RangoMarcasMes of Mes),
// read on the examination's worker from the connection it leaves open, with the file's
// fingerprint then: the main thread takes them while the file still gives that fingerprint
// and the same month is shown, and reads them itself otherwise. The other years' markers are
// read once the window has been drawn.
struct TMarcasAdelantadas {
    bool Leidas = false;
    TDateTime Mes = 0;
    TMarcasNotas Marcas;
    TVDBDatabase::THuella Huella;
};

// Data.db's examination and Zentilo.cdb's opening, begun on other cores while the window's
// forms are built: each open derives its key (tens of milliseconds of hashing) before its
// first read. A data folder without Data.db gets it created and opened there as well. The
// databases are touched by nobody else until their part was waited for.
class TAperturaAdelantada {
public:
    explicit TAperturaAdelantada(TBasesDatos& bd);
    // Waits for whatever still runs.
    ~TAperturaAdelantada();
    TAperturaAdelantada(const TAperturaAdelantada&) = delete;
    TAperturaAdelantada& operator=(const TAperturaAdelantada&) = delete;

    // What ExaminarBDUS found (Data.db left open when it is current); a Data.db created on the
    // worker is found current.
    TDatosExistentes Examinada();
    // Zentilo.cdb open; rethrows the failure of its opening.
    void EsperarBCA();
    // A start that ends early leaves Zentilo.cdb closed, as it was.
    void SinBCA();
    // After Examinada: the markers of a current Data.db, once.
    TMarcasAdelantadas TomarMarcas() { return std::exchange(marcas_, {}); }
    // After EsperarBCA: the time servers of Zentilo.cdb, read on its worker; nothing when they
    // could not be read there (the window reads them itself and reports what fails).
    std::optional<QList<TServidorHora>> TomarServidores() { return std::exchange(servidores_, {}); }

private:
    void LeerMarcas();

    TBasesDatos& bd_;
    std::future<void> bca_;
    std::future<TDatosExistentes> bdus_;
    TMarcasAdelantadas marcas_;                      // written by the worker before bdus_ is ready
    std::optional<QList<TServidorHora>> servidores_; // written by the worker before bca_ is ready
};

// The program's main block starts the openings as soon as the data folder is known, before
// the main window exists; the window's start-up takes them (and their databases) instead of
// starting its own. Nothing when none was started or the data folder changed since.
void AdelantarApertura();
std::pair<std::unique_ptr<TBasesDatos>, std::unique_ptr<TAperturaAdelantada>>
TomarAperturaAdelantada();
// Waits for and closes an opening nobody took.
void DescartarAperturaAdelantada();
// Data.db's key for the data folder of the settings (for the file there, or for a new one)
// and Zentilo.cdb's, each on a worker of its own.
// Called before the application object exists; nothing when the passphrase cannot be read
// (the opening says so).
void AdelantarClaveDatos();

// Fontconfig's configuration and font caches (several milliseconds of reading) are loaded on
// another core while QApplication starts: the start-up picture's first text needs them. Qt
// finds them loaded; fontconfig allows its loading from any thread. Made first in main.
class TFuentesAdelantadas {
public:
    TFuentesAdelantadas();
    ~TFuentesAdelantadas();
    // Called before the first text: fontconfig does not wait for a load under way, so a text
    // drawn meanwhile would load everything a second time on the window's thread.
    void Esperar();
    TFuentesAdelantadas(const TFuentesAdelantadas&) = delete;
    TFuentesAdelantadas& operator=(const TFuentesAdelantadas&) = delete;

private:
    std::thread hilo_;
};
