// AplicarConfiguracion: size, background, skin and the place of every element of the main
// window from the skin archive and its layout record. It works on whatever widgets of the
// window carry the element names (Reloj, BotonZentilo, HoyDia, Mensual, PanelNotas...).
#pragma once

#include "Constantes.h"
#include "skin.h"
#include "vdrcolor.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;
class TErrorLog;

struct TEntornoConfiguracion {
    QString DirSkins;    // ends with "/"
    QString DirPrograma; // where "Zentilo.rcc" lies; the executable's folder when empty
    QSize Pantalla;      // available screen; the primary screen's when empty
    double PuntosPorPulgada = 96;
    bool* EventosNotaActivos = nullptr;
    TErrorLog* Log = nullptr;
    std::function<void()> MostrarDia; // day view of the month control's date
};

struct TResultadoConfiguracion {
    int Ancho = 800;
    int Alto = 600;
    QImage Fondo;
    bool ArchivoLeido = false; // the skin archive was found and opened
    bool SkinDelArchivo = false;
};

TResultadoConfiguracion AplicarConfiguracion(QWidget* ventana, const TXSkin& config,
                                             const TEntornoConfiguracion& entorno);
// Starts decoding and scaling, on another thread, the background the next AplicarConfiguracion of
// this skin draws, so the main thread finds it ready; the result is kept in the user's cache
// folder for the next start, which reads it instead. Used once; a skin changed since is decoded
// as usual, and so is any background the worker could not read. Nothing while one is pending.
void AdelantarFondo(const QString& dirSkins, const QString& dirPrograma, const TXSkin& config);
// Puts the style sheet of the skin archive on the window ahead of AplicarConfiguracion, which
// finds it there and leaves it: polishing every widget for it is the longest part of the
// configuration. Nothing when the archive cannot be read, and nothing logged.
void AdelantarSkin(QWidget* ventana, const QString& dirSkins, const QString& dirPrograma,
                   const TXSkin& config);
// Waits for a decoding nobody took (a start that ends before the window is drawn): its scaling
// uses Qt's thread pool, which must not outlive the application. Waits as well for the kept
// copy being written.
void DescartarFondoAdelantado();
// The main window's call: [Skin] of ConfigUsuario, DirSkins, DirPrograma, LogErrores and the
// primary screen.
TResultadoConfiguracion AplicarConfiguracion(QWidget* ventana, bool& eventosNotaActivos,
                                             std::function<void()> mostrarDia);
