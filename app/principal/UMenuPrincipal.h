// The main window's command table: which tag each button, picture and menu item carries and
// where that tag leads (a page of the notebook, a module window, or an action of the window),
// and the openers through which the module windows are reached.
#pragma once

#include "vdrcolor.h"
#include "vdrfecha.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The module windows the main window opens.
enum class TModulo {
    ZentiloAnual,
    Agenda,
    Contras,
    GestorNotas,
    Citas,
    Tareas,
    Configurar,
    Backup,
    BaseDatos,
    FondoPantalla,
    PenDrive,
    Contabilidad,
    EnvioNotaCorreo,
    Minimo,
    BusquedaSantoral,
    Web,
};

// Its Spanish name, for the log.
QString NombreModulo(TModulo modulo);

// Pages of the notebook PanelNotas.
enum class TPagina { Nota, Reloj, Luna, Clima, Dias, Menu, Acerca };

// What a tag leads to.
enum class TDestino {
    Pagina,          // show a page
    Modulo,          // open a module window
    AnualDesdeBoton, // the year calendar, then the chosen date is shown
    Citas,           // appointments, then the month's all-day appointments are reloaded
    Reducida,        // the reduced window replaces the main one
    Backup,          // the backup dialog when the Backup program exists
    Fondo,           // the wallpaper dialog when the desktop has a picture
    Soporte,         // the Soporte program
    Ayuda,           // the help index
    CorreoNota,      // the note e-mail when online
    Mes,             // a click on the month control
};

struct TEntradaMenu {
    int Tag;
    TDestino Destino;
    TPagina Pagina;      // Destino Pagina
    TModulo Modulo;      // the module a module destination opens
    QStringList Nombres; // objectNames of the senders
};

// The whole table, tags 0 to 22, each once.
const QList<TEntradaMenu>& TablaMenuPrincipal();
// The entry of a tag; null when no entry has it.
const TEntradaMenu* EntradaMenu(int tag);
// The tag of a sender by objectName; -1 when it has none.
int TagDeRemitente(const QString& nombre);

// The year calendar, as the dispatcher and the quick-actions menu ask for it.
enum class TPaginaAnual { Anual, Fechas, Calculo };
struct TPeticionAnual {
    TPaginaAnual Pagina = TPaginaAnual::Anual;
    // The grid page of Fechas (0 holidays ... 3 expiries) or the calculator page of Calculo.
    int SubPagina = 0;
    QString Titulo;
    // The five year and decade buttons.
    bool BotonesAnyoActivos = true;
    // The main month control's date.
    TDateTime Fecha = 0;
    // Whether the main window takes back the chosen date.
    bool DevuelveFecha = true;
};

// A date handed back by the year calendar means "none" up to 1 January of year 100.
bool FechaAnualElegida(TDateTime fecha);

// An item of the quick-actions menu.
struct TAccionRapida {
    QString Nombre;     // objectName
    QString Titulo;     // caption
    int TeclaF = 0;     // Shift + F1..F8; 0 without shortcut
    int Tag = -1;       // carried to the dispatcher when 0 or more
    bool Salir = false; // the exit button
    TPeticionAnual Peticion;
};
// The items in menu order.
const QList<TAccionRapida>& AccionesRapidas();

// How each module window is opened. Each module plugs its opener in here; one left empty
// means the module is not part of this build yet.
struct TAbridorModulos {
    // Returns FechaElegida.
    std::function<TDateTime(QWidget* padre, const TPeticionAnual& peticion)> ZentiloAnual;
    // Modal windows that take nothing and give nothing back.
    std::function<void(QWidget*padre)> Agenda, Contras, GestorNotas, Citas, Tareas, Configurar,
        Backup, BaseDatos, FondoPantalla, PenDrive, Contabilidad, EnvioNotaCorreo, BusquedaSantoral;
    // The adding machine: no button of the main window, opened from the accounting window.
    std::function<void(QWidget* padre)> Sumadora;
    // True when the reduced window was closed with its close-program button.
    std::function<bool(QWidget* padre, TColor colorDia, TDateTime fecha)> Minimo;
    // The web window on an address the caller has checked (http or https).
    std::function<void(QWidget* padre, const QString& direccion)> Web;
    // The special dates on their grid page (0 holidays ... 3 expiries), while the year
    // calendar that hosts them is not part of the build.
    std::function<void(QWidget* padre, int subPagina)> Fechas;
    // The wallpaper calendar applied without showing it (start-up, change of day).
    std::function<void(QWidget* padre)> AplicarFondo;
    // The upgrade of an older release's data at start-up; true when it reached this version.
    std::function<bool(QWidget* padre)> Traspaso;
    // Removes what an upgrade that reached its end left in the data folder.
    std::function<void(const QString& dirDatos)> RestosTraspaso;
    // The alarm window of an appointment the reminder timer announces (its notes).
    std::function<void(QWidget* padre, const QString& notas)> AlarmaCita;
    // The day note's dialogs: a new quick note (true when one was added), the search through
    // every note (the date chosen there, else the month control's), and the copy or move of
    // the note to another date (true when the notes changed).
    std::function<bool(QWidget* padre)> NuevaNotaBreve;
    std::function<TDateTime(QWidget* padre)> BusquedaNotas;
    std::function<bool(QWidget* padre, bool mover)> NotaFecha;

    bool Disponible(TModulo modulo) const;
    // The opener of a window without arguments; null for the others.
    const std::function<void(QWidget*)>* Simple(TModulo modulo) const;
};

// The openers the program plugs in before creating the main window; each window copies them.
TAbridorModulos& AbridoresModulos();

// Shown when a module is not part of this build.
extern const QString MsgModuloNoDisponible;
// The warning of a missing companion program ("Backup" or "Soporte").
QString MsgUtilidadAusente(const QString& programa, const QString& webSoporte);

// The wallpaper the wallpaper dialog starts from: the desktop's picture, or the user's own
// picture when the desktop shows the calendar's.
QString FondoParaCalendario(const QString& fondoEscritorio, const QString& ubicacionPropia);
// A desktop setting's picture value ('file:///...' or a path) as a local path.
QString RutaDeFondoEscritorio(const QString& valor);
// The desktop's wallpaper path; empty when it cannot be read.
QString LeerFondoEscritorio();

// How far a drag of the background moves the window on one axis: the distance when it is a
// multiple of 4 pixels, else nothing.
int PasoArrastre(int distancia);
// Months the wheel moves the month control: back for up, forward for down.
int MesesPorRueda(int anguloVertical);
