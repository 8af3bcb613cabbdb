/*
 * Holds the program's global folders, messages and settings, and maps the settings file onto the
 * ConfigUsuario record through one table of keys. Claves lists each key with its record part,
 * section, type, field accessor, default, optional limits and reset rule; Poner, Leer and Escribir
 * use the key's Tipo to convert between QVariant, the ini file and the field's C++ type.
 * InicializarConstantes must run first. It fixes the program, user and data folders, sets the
 * defaults, opens the settings file, reads every key, then creates the error log and writes to it
 * the out-of-range warnings queued before the log existed. GrabarConfiguracion writes the record
 * back, and FinalizarConstantes flushes and releases the file and the log in that order.
 */
#include "Constantes.h"

#include "vdrayuda.h"
#include "vdrcarpetas.h"
#include "vdrfichero.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// These folder globals are filled by InicializarConstantes, and paths are built by plain
// concatenation such as DirDatos + "Backups/", so each folder is kept ending in its separator.
QString DirPrograma;
bool ModoPortable = false;
QString DirUsuario;
QString DirDatos;
// Not set in this file; when non-empty while DirDatos is the default folder, GrabarConfiguracion
// saves this folder as [Inicio] Base Datos instead of the default.
QString DirDatosAusente;
QString DirSkins;
QString DirBackups;
QString DirAnterior;
QString UnidadDatos;
QString VersionDatosAnterior;
bool Terminando = false;
QString TextoAux;
QString NombreFelicitado;
QString EmailFelicitado;
// Null until InicializarConstantes creates it; LeerConfiguracion, GrabarClima and
// GrabarConfiguracion do nothing while it is null.
std::unique_ptr<TvdrIniFile> IniConfiguracion;
TUsuario ConfigUsuario;

const QString NombreArchivoContras = QStringLiteral("Archivo de contraseñas");
const QString LineaCreditos =
    QStringLiteral(" - Zentilo, organizador personal. Todos los derechos reservados.");

// Trims the credits line and drops one leading dash. For example, " - Zentilo, organizador…"
// becomes "Zentilo, organizador…", and a line without a dash is only trimmed.
QString CreditosSolos() {
    QString t = LineaCreditos.trimmed();
    if (t.startsWith(QLatin1Char('-')))
        t = t.mid(1).trimmed();
    return t;
}

// Used as the default of [Internet] Web Soporte in the key table.
const QString WebSoporteDefecto = QStringLiteral("https://soporte.zentilo.example");
// The server and description defaults below are what a first read uses; the "Reset" pair is what
// ConfiguracionPorDefecto puts in place through Reset::Otro.
const QString ServidorHoraDefecto = QStringLiteral("hora.roa.es");
const QString ServidorHoraDesDefecto =
    QStringLiteral("Real Instituto y Observatorio de la Armada (España)");
const QString ServidorHoraReset = QStringLiteral("es.pool.ntp.org");
const QString ServidorHoraDesReset = QStringLiteral("Servidores NTP públicos de España");

// In these messages "\r\n" breaks a line and "\r\n\n" leaves an empty line between paragraphs.
const QString MsgSinConexion = QStringLiteral("No existe conexión a Internet.");
const QString MsgActualizacionDisponible = QStringLiteral(
    "Está disponible una actualización de Zentilo.\r\n\n¿Desea realizar la actualización en este "
    "momento?.\r\n\nEsta operación puede tardar unos minutos.");
const QString MsgBaseDatosAnterior = QStringLiteral(
    "La Base de Datos existente es de una versión anterior de Zentilo.\r\n\nZentilo necesita "
    "reiniciarse para convertir la estructura de datos\r\na la nueva versión, a continuación se "
    "cerrará, podrá abrirlo posteriormente.");
const QString MsgErrorPassword =
    QStringLiteral("Error en el password.\r\n\nLa Base de datos existente no ha podido activarse.");
const QString MsgBaseDatosActualizada =
    QStringLiteral("La Base de Datos se ha actualizado,\r\n\nAhora se cerrará zentilo, podrá "
                   "abrirlo posteriormente.");
const QString MsgSinAvisos =
    QStringLiteral("No existen registros a mostrar en la ventana de avisos.");
const QString MsgErrorAniversarios =
    QStringLiteral("Se ha producido un error al comprobar Aniversarios.");
const QString MsgErrorCumpleanos =
    QStringLiteral("Se ha producido un error al comprobar Cumpleaños.");
const QString MsgErrorCaducidades =
    QStringLiteral("Se ha producido un error al comprobar Caducidades/Vencimientos.");
const QString MsgPrimerCaracter =
    QStringLiteral("El primer caracter del campo debe estar comprendido entre \"A\" y \"Z\".");
const QString MsgSinFondo = QStringLiteral(
    "No existe definido ningún Fondo de Escritorio o este no se\r\nencuentra en su ubicación. "
    "Defina previamente un fondo desde\r\nel escritorio.");
const QString MsgFondoNoValido =
    QStringLiteral("No existe definido ningún Fondo de Escritorio válido.\r\nDefina previamente un "
                   "fondo desde el escritorio.");
const QString MsgFondoObteniendoNombre =
    QStringLiteral("Obteniendo nombre del fondo de pantalla definido.");
const QString MsgFondoObteniendoDatos = QStringLiteral("Obteniendo datos del fondo de pantalla.");
const QString MsgFondoCargandoImagenes = QStringLiteral("Cargando imágenes del fondo de pantalla.");
const QString MsgFondoCargandoFechas =
    QStringLiteral("Cargando datos de fechas del fondo de pantalla.");
const QString MsgFondoCreandoProporcional =
    QStringLiteral("Creando fondo proporcional ajustado a pantalla en CrearFondo.");
const QString MsgFondoCreandoNoProporcional =
    QStringLiteral("Creando fondo no proporcional ajustado a pantalla en CrearFondo.");
const QString MsgPasswordIncorrecto = QStringLiteral("Password incorrecto.");
const QString MsgFechaIncorrecta = QStringLiteral("La fecha introducida no es correcta.");
const QString MsgResolucionPantalla = QStringLiteral(
    "  La resolución de pantalla es inferior a la necesaria \r\npara la correcta ejecución de la "
    "aplicación.\r\n\n  La resolución mínima debe ser de 800x600 pixels.");
const QString MsgYaEjecutando = QStringLiteral("Ya se está ejecutando Zentilo en su ordenador.");
const QString MsgCarpetaConElementos = QStringLiteral(
    "La carpeta contiene elementos, borre en primer lugar los elementos que contenga.");
const QString MsgFicherosEsenciales = QStringLiteral(
    "No se han encontrado ficheros esenciales para Zentilo.\r\n\nVolver a instalar Zentilo puede "
    "solucionar el problema.");
const QString MsgReiniciar = QStringLiteral(
    "Zentilo necesita reiniciarse.\r\nPulse el botón para cerrarlo, se abrirá a continuación.");
const QString MsgWindows9x = QStringLiteral("Zentilo 7 no está soportado sobre \r\nWindows "
                                            "95/98/98SE/Me.  Se requiere Windows 2000/XP/Vista");

// Returns the help topic constants in alphabetical order of their names; a new topic is not listed
// until it is added here by hand.
QStringList TemasAyuda::Todos() {
    return {BD,
            Citas,
            CitasNueva,
            ConfiguracionPasswords,
            ConfiguracionSantoral,
            ContabilidadApuntes,
            ContabilidadCuentas,
            ContabilidadDescripcion,
            ContabilidadGraficos,
            ContrasenasCodificacion,
            CopiasSeguridad,
            DIInformacion,
            FondoEscritorio,
            GestorNotas,
            NotasRapidas,
            SumadoraDescripcion,
            Tareas,
            TareasNueva,
            USBDescripcion};
}

namespace {

// Tipo picks both the ini call and the C++ type behind the campo pointer: Bool is bool, Entero is
// int, Color is TColor, Fecha and Float are double, and both text kinds are QString. A key whose
// field has another type would be written through the wrong pointer type.
enum class Tipo { Bool, Entero, Texto, TextoRecortado, Color, Fecha, Float };
// Igual resets a key to its defecto, Otro resets it to valorReset, and No leaves the field as it
// is during a reset.
enum class Reset { Igual, No, Otro };

// The limits of the control that edits a number: a value outside them in the file (written by
// hand, or by another program) is replaced by the default, as a negative age would delete data.
struct Limites {
    double minimo;
    double maximo;
};
// An empty optional: keys built with it skip the range check in Leer.
constexpr std::optional<Limites> SinLimites;

// One key of the settings file: where it lives in the record, its value when missing, the
// limits of a number and what the reset puts there. One table drives reading, writing and the
// reset.
struct Clave {
    const char* parte; // the record part; [Internet] Web Soporte belongs to Inicio
    const char* seccion;
    const char* clave;
    Tipo tipo;
    // Returns the address of this key's field inside the given record; void* lets one table hold
    // fields of different types, with Tipo telling the cast.
    std::function<void*(TUsuario&)> campo;
    // A function rather than a value, so defaults such as Ayer and DirectorioBackup are computed
    // each time they are asked for, from the date and DirDatos at that moment.
    std::function<QVariant()> defecto;
    std::optional<Limites> limites = SinLimites;
    Reset reset = Reset::Igual;
    // Called only for Reset::Otro; it stays empty for the other keys, and calling an empty
    // std::function throws std::bad_function_call.
    std::function<QVariant()> valorReset = nullptr;
};

// CAMPO(p, f) gives a lambda returning &u.p.f, and V(x) gives a captureless lambda returning
// QVariant(x), so x must not name a local variable.
#define CAMPO(p, f) [](TUsuario& u) -> void* { return &u.p.f; }
#define V(x) [] { return QVariant(x); }

// One day before today in TDateTime day units; it is the default of each "Mostrado fecha" key, so
// a missing date reads as yesterday.
QVariant Ayer() {
    return QVariant(Date() - 1);
}
// Chooses the skin width from the primary screen. For example, a screen 1280 wide gives 2, one
// 1000 wide gives 0, and no screen at all gives 0. Both results lie inside the key's limits of 0
// to 4.
QVariant AnchoPorPantalla() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return QVariant(s && s->geometry().width() > 1000 ? 2 : 0);
}
// Reads DirDatos when called. Leer calls it only after InicializarConstantes has set DirDatos, and
// the reset never calls it because the key is Reset::No.
QVariant DirectorioBackup() {
    return QVariant(DirDatos + QStringLiteral("Backups/"));
}

// Built once, on the first call, as a function-local static. Within a part, the order of entries
// is the order in which keys are read and written.
const std::vector<Clave>& Claves() {
    // Each entry lists, in this order, the part, section, key, type, field, default, then
    // optionally the limits, the reset rule and the reset value. For example, Backup Eliminar
    // defaults to true but a reset sets false. Citas Division Hora defaults to 1, must lie in 0 to
    // 5 and resets to 4.
    static const std::vector<Clave> t = {
        {"Agenda", "Agenda", "Iniciar Con Personal", Tipo::Bool,
         CAMPO(TXAgenda, IniciarConPersonal), V(true)},

        {"Aniversarios", "Aniversarios", "Dias", Tipo::Entero, CAMPO(TXAniversarios, Dias), V(5),
         Limites{0, 30}},
        {"Aniversarios", "Aniversarios", "Avisos Continuos", Tipo::Bool,
         CAMPO(TXAniversarios, AvisosContinuos), V(true)},
        {"Aniversarios", "Aniversarios", "Sonido", Tipo::Bool, CAMPO(TXAniversarios, Sonido),
         V(false)},
        {"Aniversarios", "Aniversarios", "Fic Sonido", Tipo::TextoRecortado,
         CAMPO(TXAniversarios, FicSonido), V(QString())},
        {"Aniversarios", "Aniversarios", "Permanecer", Tipo::Entero,
         CAMPO(TXAniversarios, Permanecer), V(100), Limites{10, 300}},
        {"Aniversarios", "Aniversarios", "Mostrar una vez", Tipo::Bool,
         CAMPO(TXAniversarios, MostrarUnaVez), V(false)},
        {"Aniversarios", "Aniversarios", "Mostrado fecha", Tipo::Fecha,
         CAMPO(TXAniversarios, MostradoFecha), Ayer},

        {"Backup", "Backup", "Diarios", Tipo::Bool, CAMPO(TXBackup, Diarios), V(true)},
        {"Backup", "Backup", "Eliminar", Tipo::Bool, CAMPO(TXBackup, Eliminar), V(true), SinLimites,
         Reset::Otro, V(false)},
        {"Backup", "Backup", "Dias", Tipo::Entero, CAMPO(TXBackup, Dias), V(15), Limites{1, 60}},
        {"Backup", "Backup", "Redundante", Tipo::Bool, CAMPO(TXBackup, Redundante), V(false)},
        {"Backup", "Backup", "Siempre", Tipo::Bool, CAMPO(TXBackup, Siempre), V(false)},
        {"Backup", "Backup", "Directorio", Tipo::Texto, CAMPO(TXBackup, Directorio),
         DirectorioBackup, SinLimites, Reset::No},

        {"Caducas", "Caducas", "Dias", Tipo::Entero, CAMPO(TXCaducas, Dias), V(10), Limites{0, 30}},
        {"Caducas", "Caducas", "Avisos Continuos", Tipo::Bool, CAMPO(TXCaducas, AvisosContinuos),
         V(true)},
        {"Caducas", "Caducas", "Sonido", Tipo::Bool, CAMPO(TXCaducas, Sonido), V(false)},
        {"Caducas", "Caducas", "Fic Sonido", Tipo::TextoRecortado, CAMPO(TXCaducas, FicSonido),
         V(QString())},
        {"Caducas", "Caducas", "Eliminar", Tipo::Bool, CAMPO(TXCaducas, Eliminar), V(false)},
        {"Caducas", "Caducas", "Permanecer", Tipo::Entero, CAMPO(TXCaducas, Permanecer), V(100),
         Limites{10, 300}},
        {"Caducas", "Caducas", "Mostrar una vez", Tipo::Bool, CAMPO(TXCaducas, MostrarUnaVez),
         V(false)},
        {"Caducas", "Caducas", "Mostrado fecha", Tipo::Fecha, CAMPO(TXCaducas, MostradoFecha),
         Ayer},

        {"Zentilo", "Zentilo", "Sabados", Tipo::Bool, CAMPO(TXZentilo, Sabados), V(false)},
        {"Zentilo", "Zentilo", "Mostrar Numeros Semana", Tipo::Bool,
         CAMPO(TXZentilo, MostrarNumerosSemana), V(true)},
        {"Zentilo", "Zentilo", "Comenzar Domingo", Tipo::Bool, CAMPO(TXZentilo, ComenzarDomingo),
         V(false)},
        {"Zentilo", "Zentilo", "Mostrar Horoscopo", Tipo::Bool, CAMPO(TXZentilo, MostrarHoroscopo),
         V(true)},
        {"Zentilo", "Zentilo", "Malla", Tipo::Bool, CAMPO(TXZentilo, Malla), V(true)},
        {"Zentilo", "Zentilo", "Hemisferio Norte", Tipo::Bool, CAMPO(TXZentilo, HemisferioNorte),
         V(true)},
        {"Zentilo", "Zentilo", "Minimo Y", Tipo::Entero, CAMPO(TXZentilo, MinimoY), V(10)},
        {"Zentilo", "Zentilo", "Minimo X", Tipo::Entero, CAMPO(TXZentilo, MinimoX), V(650)},
        {"Zentilo", "Zentilo", "Mostrar Boton Cerrar", Tipo::Bool,
         CAMPO(TXZentilo, MostrarBotonCerrar), V(true)},
        {"Zentilo", "Zentilo", "Flat", Tipo::Bool, CAMPO(TXZentilo, Flat), V(true)},
        {"Zentilo", "Zentilo", "Transparente", Tipo::Bool, CAMPO(TXZentilo, Transparente), V(true)},
        {"Zentilo", "Zentilo", "Jueves Santo", Tipo::Bool, CAMPO(TXZentilo, JuevesSanto), V(true)},
        {"Zentilo", "Zentilo", "Viernes Santo", Tipo::Bool, CAMPO(TXZentilo, ViernesSanto),
         V(true)},
        {"Zentilo", "Zentilo", "Lunes de Pascua", Tipo::Bool, CAMPO(TXZentilo, LunesDePascua),
         V(false)},

        {"Citas", "Citas", "Avisar", Tipo::Bool, CAMPO(TXCitas, Avisar), V(false)},
        {"Citas", "Citas", "Minutos", Tipo::Entero, CAMPO(TXCitas, Minutos), V(5), Limites{0, 30}},
        {"Citas", "Citas", "Borrar", Tipo::Bool, CAMPO(TXCitas, Borrar), V(false)},
        {"Citas", "Citas", "Borrar Dias", Tipo::Entero, CAMPO(TXCitas, BorrarDias), V(365),
         Limites{5, 365}},
        {"Citas", "Citas", "Sonido", Tipo::Bool, CAMPO(TXCitas, Sonido), V(false)},
        {"Citas", "Citas", "Fic Sonido", Tipo::Texto, CAMPO(TXCitas, FicSonido), V(QString())},
        {"Citas", "Citas", "Division Hora", Tipo::Entero, CAMPO(TXCitas, DivisionHora), V(1),
         Limites{0, 5}, Reset::Otro, V(4)},
        {"Citas", "Citas", "Permanecer", Tipo::Entero, CAMPO(TXCitas, Permanecer), V(100),
         Limites{10, 300}},
        {"Citas", "Citas", "Laboral Desde", Tipo::Entero, CAMPO(TXCitas, LaboralDesde), V(8),
         Limites{0, 23}},
        {"Citas", "Citas", "Laboral Hasta", Tipo::Entero, CAMPO(TXCitas, LaboralHasta), V(21),
         Limites{0, 23}},
        {"Citas", "Citas", "Tipo Visor", Tipo::Entero, CAMPO(TXCitas, TipoVisor), V(0),
         Limites{0, 5}},
        {"Citas", "Citas", "Mostrar eventos", Tipo::Bool, CAMPO(TXCitas, MostrarEventos), V(true)},

        // [Clima] in the order GrabarClima writes it.
        {"Clima", "Clima", "Activo", Tipo::Bool, CAMPO(TXClima, Activo), V(false)},
        {"Clima", "Clima", "Pais", Tipo::Texto, CAMPO(TXClima, Pais), V(QString()), SinLimites,
         Reset::No},
        {"Clima", "Clima", "Lugar", Tipo::Texto, CAMPO(TXClima, Lugar), V(QString()), SinLimites,
         Reset::No},
        {"Clima", "Clima", "METAR", Tipo::Texto, CAMPO(TXClima, METAR), V(QString()), SinLimites,
         Reset::No},
        {"Clima", "Clima", "Cadena", Tipo::Texto, CAMPO(TXClima, Cadena), V(QString())},
        {"Clima", "Clima", "Ubicacion", Tipo::Texto, CAMPO(TXClima, Ubicacion), V(QString())},
        {"Clima", "Clima", "Fecha Datos", Tipo::Texto, CAMPO(TXClima, FechaDatos), V(QString())},
        {"Clima", "Clima", "Viento", Tipo::Texto, CAMPO(TXClima, Viento), V(QString())},
        {"Clima", "Clima", "Estado Cielo", Tipo::Texto, CAMPO(TXClima, EstadoCielo), V(QString())},
        {"Clima", "Clima", "Estado Tiempo", Tipo::Texto, CAMPO(TXClima, EstadoTiempo),
         V(QString())},
        {"Clima", "Clima", "Visibilidad", Tipo::Texto, CAMPO(TXClima, Visibilidad), V(QString())},
        {"Clima", "Clima", "Temperatura", Tipo::Texto, CAMPO(TXClima, Temperatura), V(QString())},
        {"Clima", "Clima", "Rocio", Tipo::Texto, CAMPO(TXClima, Rocio), V(QString())},
        {"Clima", "Clima", "Presion", Tipo::Texto, CAMPO(TXClima, Presion), V(QString())},
        {"Clima", "Clima", "Sensacion", Tipo::Texto, CAMPO(TXClima, Sensacion), V(QString())},
        {"Clima", "Clima", "Humedad", Tipo::Texto, CAMPO(TXClima, Humedad), V(QString())},
        {"Clima", "Clima", "vv", Tipo::Entero, CAMPO(TXClima, vv), V(0)},
        {"Clima", "Clima", "Grados", Tipo::Entero, CAMPO(TXClima, Grados), V(0)},
        {"Clima", "Clima", "Dir Viento", Tipo::Entero, CAMPO(TXClima, DirViento), V(0)},
        {"Clima", "Clima", "Grafico", Tipo::Entero, CAMPO(TXClima, Grafico), V(0)},

        {"Cumple", "Cumple", "Dias", Tipo::Entero, CAMPO(TXCumple, Dias), V(5), Limites{0, 30}},
        {"Cumple", "Cumple", "Avisos Continuos", Tipo::Bool, CAMPO(TXCumple, AvisosContinuos),
         V(true)},
        {"Cumple", "Cumple", "Sonido", Tipo::Bool, CAMPO(TXCumple, Sonido), V(false)},
        {"Cumple", "Cumple", "Fic Sonido", Tipo::TextoRecortado, CAMPO(TXCumple, FicSonido),
         V(QString())},
        {"Cumple", "Cumple", "Felicitar", Tipo::Bool, CAMPO(TXCumple, Felicitar), V(false)},
        {"Cumple", "Cumple", "Sujeto Mensaje", Tipo::Texto, CAMPO(TXCumple, SujetoMensaje),
         V(QString())},
        {"Cumple", "Cumple", "Fic Felicitar", Tipo::Texto, CAMPO(TXCumple, FicFelicitar),
         V(QString())},
        {"Cumple", "Cumple", "Permanecer", Tipo::Entero, CAMPO(TXCumple, Permanecer), V(100),
         Limites{10, 300}},
        {"Cumple", "Cumple", "Mostrar una vez", Tipo::Bool, CAMPO(TXCumple, MostrarUnaVez),
         V(false)},
        {"Cumple", "Cumple", "Mostrado fecha", Tipo::Fecha, CAMPO(TXCumple, MostradoFecha), Ayer},

        {"Fondo", "Fondo", "Activado", Tipo::Bool, CAMPO(TXFondo, Activado), V(false)},
        {"Fondo", "Fondo", "Transparencia", Tipo::Entero, CAMPO(TXFondo, Transparencia), V(0),
         Limites{-255, 255}},
        {"Fondo", "Fondo", "Ubicacion", Tipo::Texto, CAMPO(TXFondo, Ubicacion), V(QString())},
        {"Fondo", "Fondo", "MI", Tipo::Entero, CAMPO(TXFondo, MI), V(0), Limites{0, 32767}},
        {"Fondo", "Fondo", "MS", Tipo::Entero, CAMPO(TXFondo, MS), V(0), Limites{0, 32767}},
        {"Fondo", "Fondo", "PMI", Tipo::Entero, CAMPO(TXFondo, PMI), V(0), Limites{0, 32767}},
        {"Fondo", "Fondo", "PMS", Tipo::Entero, CAMPO(TXFondo, PMS), V(0), Limites{0, 32767}},
        {"Fondo", "Fondo", "Ajustar", Tipo::Bool, CAMPO(TXFondo, Ajustar), V(false)},
        {"Fondo", "Fondo", "Proporcional", Tipo::Bool, CAMPO(TXFondo, Proporcional), V(false)},
        {"Fondo", "Fondo", "Color Inicial", Tipo::Color, CAMPO(TXFondo, ColorInicial), V(clWhite)},
        {"Fondo", "Fondo", "Color Final", Tipo::Color, CAMPO(TXFondo, ColorFinal), V(clWhite)},
        {"Fondo", "Fondo", "Color Texto", Tipo::Color, CAMPO(TXFondo, ColorTexto), V(clBlack)},
        {"Fondo", "Fondo", "Color Festivos", Tipo::Color, CAMPO(TXFondo, ColorFestivos), V(clRed)},
        {"Fondo", "Fondo", "Color Festivos Secundarios", Tipo::Color,
         CAMPO(TXFondo, ColorFestivosSecundarios), V(clBlue)},
        {"Fondo", "Fondo", "Color Dia Actual", Tipo::Color, CAMPO(TXFondo, ColorDiaActual),
         V(clWhite)},

        {"Inicio", "Inicio", "Con Sistema", Tipo::Bool, CAMPO(TXInicio, ConSistema), V(true)},
        {"Inicio", "Inicio", "Reducido", Tipo::Bool, CAMPO(TXInicio, Reducido), V(false)},
        {"Inicio", "Inicio", "Si Nota", Tipo::Bool, CAMPO(TXInicio, SiNota), V(false)},
        {"Inicio", "Inicio", "Minimizado", Tipo::Bool, CAMPO(TXInicio, Minimizado), V(false)},
        {"Inicio", "Inicio", "Mostrar Si Nota", Tipo::Bool, CAMPO(TXInicio, MostrarSiNota),
         V(false)},
        {"Inicio", "Inicio", "Actualizaciones", Tipo::Bool, CAMPO(TXInicio, Actualizaciones),
         V(true)},
        {"Inicio", "Internet", "Web Soporte", Tipo::Texto, CAMPO(TXInicio, WebSoporte),
         [] { return QVariant(WebSoporteDefecto); }},
        {"Inicio", "Inicio", "Minimizar al Cerrar", Tipo::Bool, CAMPO(TXInicio, MinimizarAlCerrar),
         V(false)},

        {"Notas", "Notas", "Confirmar Borrado", Tipo::Bool, CAMPO(TXNotas, ConfirmarBorrado),
         V(true)},
        {"Notas", "Notas", "Menu Activo", Tipo::Bool, CAMPO(TXNotas, MenuActivo), V(false)},
        {"Notas", "Notas", "Letra", Tipo::Texto, CAMPO(TXNotas, Letra), V(QStringLiteral("Arial"))},
        {"Notas", "Notas", "Tamano", Tipo::Entero, CAMPO(TXNotas, Tamano), V(10), Limites{6, 72}},
        {"Notas", "Notas", "Borrar", Tipo::Bool, CAMPO(TXNotas, Borrar), V(false)},
        {"Notas", "Notas", "Borrar Dias", Tipo::Entero, CAMPO(TXNotas, BorrarDias), V(365),
         Limites{10, 365}},
        {"Notas", "Notas", "Confirmar Borrado notas cortas", Tipo::Bool,
         CAMPO(TXNotas, ConfirmarBorradoNotasCortas), V(false)},

        {"Reloj", "Reloj", "Mostrar", Tipo::Bool, CAMPO(TXReloj, Mostrar), V(true)},
        {"Reloj", "Reloj", "Sincro Auto", Tipo::Bool, CAMPO(TXReloj, SincroAuto), V(false)},
        {"Reloj", "Reloj", "Sincro Fecha", Tipo::Texto, CAMPO(TXReloj, SincroFecha),
         V(QString(8, QLatin1Char(' '))), SinLimites, Reset::Otro, V(QString())},
        {"Reloj", "Reloj", "Servidor", Tipo::Texto, CAMPO(TXReloj, Servidor),
         [] { return QVariant(ServidorHoraDefecto); }, SinLimites, Reset::Otro,
         [] { return QVariant(ServidorHoraReset); }},
        {"Reloj", "Reloj", "Servidor Des", Tipo::Texto, CAMPO(TXReloj, ServidorDes),
         [] { return QVariant(ServidorHoraDesDefecto); }, SinLimites, Reset::Otro,
         [] { return QVariant(ServidorHoraDesReset); }},
        {"Reloj", "Reloj", "Puerto", Tipo::Entero, CAMPO(TXReloj, Puerto), V(37)},
        {"Reloj", "Reloj", "Color Fondo", Tipo::Color, CAMPO(TXReloj, ColorFondo), V(0x00FAE8E8)},
        {"Reloj", "Reloj", "Color Digitos", Tipo::Color, CAMPO(TXReloj, ColorDigitos),
         V(0x00666666)},

        {"Santoral", "Santoral", "Mostrar", Tipo::Bool, CAMPO(TXSantoral, Mostrar), V(true)},

        {"Skin", "Skin", "Nombre", Tipo::Texto, CAMPO(TXSkin, Nombre),
         V(QStringLiteral("Estandar"))},
        {"Skin", "Skin", "Font Name", Tipo::Texto, CAMPO(TXSkin, FontName),
         V(QStringLiteral("Arial"))},
        {"Skin", "Skin", "Font Size", Tipo::Entero, CAMPO(TXSkin, FontSize), V(12), Limites{10, 16},
         Reset::Otro, V(10)},
        {"Skin", "Skin", "Font Color", Tipo::Color, CAMPO(TXSkin, FontColor), V(clBlack)},
        {"Skin", "Skin", "Color Inicial", Tipo::Color, CAMPO(TXSkin, ColorInicial), V(0x00949694)},
        {"Skin", "Skin", "Color Final", Tipo::Color, CAMPO(TXSkin, ColorFinal), V(0x00E7E3E7)},
        {"Skin", "Skin", "Color Festivos", Tipo::Color, CAMPO(TXSkin, ColorFestivos), V(clRed)},
        {"Skin", "Skin", "Color Festivos Secundarios", Tipo::Color,
         CAMPO(TXSkin, ColorFestivosSecundarios), V(clBlue)},
        {"Skin", "Skin", "Color Eventos", Tipo::Color, CAMPO(TXSkin, ColorEventos), V(clSilver)},
        {"Skin", "Skin", "Color Usuario", Tipo::Bool, CAMPO(TXSkin, ColorUsuario), V(false)},
        {"Skin", "Skin", "Color Fondo Reloj", Tipo::Color, CAMPO(TXSkin, ColorFondoReloj),
         V(0x00FAE8E8), SinLimites, Reset::No},
        {"Skin", "Skin", "Color Digitos Reloj", Tipo::Color, CAMPO(TXSkin, ColorDigitosReloj),
         V(0x00666666), SinLimites, Reset::No},
        {"Skin", "Skin", "Indicador Eventos", Tipo::Bool, CAMPO(TXSkin, IndicadorEventos), V(true)},
        {"Skin", "Skin", "Borde Indicador", Tipo::Bool, CAMPO(TXSkin, BordeIndicador), V(true)},
        {"Skin", "Skin", "Tipo Indicador", Tipo::Entero, CAMPO(TXSkin, TipoIndicador), V(1),
         Limites{0, 1}},
        {"Skin", "Skin", "Ancho", Tipo::Entero, CAMPO(TXSkin, Ancho), AnchoPorPantalla,
         Limites{0, 4}},
        {"Skin", "Skin", "Bordes Skinables", Tipo::Bool, CAMPO(TXSkin, BordesSkinables), V(true),
         SinLimites, Reset::No},

        {"Sumadora", "Sumadora", "Formato", Tipo::Bool, CAMPO(TXSumadora, Formato), V(true)},
        {"Sumadora", "Sumadora", "Decimales", Tipo::Entero, CAMPO(TXSumadora, Decimales), V(3),
         Limites{0, 9}},
        {"Sumadora", "Sumadora", "Separador", Tipo::Bool, CAMPO(TXSumadora, Separador), V(true)},
        {"Sumadora", "Sumadora", "Cabecera", Tipo::Bool, CAMPO(TXSumadora, Cabecera), V(false)},
        {"Sumadora", "Sumadora", "L1", Tipo::Texto, CAMPO(TXSumadora, L1), V(QString())},
        {"Sumadora", "Sumadora", "L2", Tipo::Texto, CAMPO(TXSumadora, L2), V(QString())},
        {"Sumadora", "Sumadora", "L3", Tipo::Texto, CAMPO(TXSumadora, L3), V(QString())},
        {"Sumadora", "Sumadora", "L4", Tipo::Texto, CAMPO(TXSumadora, L4), V(QString())},
        {"Sumadora", "Sumadora", "IVA", Tipo::Float, CAMPO(TXSumadora, IVA), V(16.0),
         Limites{0, 25}},
    };
    // A reference to the static table, valid for the rest of the run.
    return t;
}

#undef CAMPO
#undef V

// Stores v in the key's field of ConfigUsuario, converted by the key's Tipo. A colour goes through
// toLongLong before the cast to TColor, and a date is stored as its double day count.
void Poner(const Clave& c, const QVariant& v) {
    void* p = c.campo(ConfigUsuario);
    switch (c.tipo) {
    case Tipo::Bool:
        *static_cast<bool*>(p) = v.toBool();
        break;
    case Tipo::Entero:
        *static_cast<int*>(p) = v.toInt();
        break;
    case Tipo::Color:
        *static_cast<TColor*>(p) = static_cast<TColor>(v.toLongLong());
        break;
    case Tipo::Fecha:
    case Tipo::Float:
        *static_cast<double*>(p) = v.toDouble();
        break;
    case Tipo::Texto:
    case Tipo::TextoRecortado:
        *static_cast<QString*>(p) = v.toString();
        break;
    }
}

// Lines for the log about values out of range: written as soon as the log exists, each value
// once in a run (the settings dialog reads the file again).
QStringList avisosPendientes;
// Remembers each warning already given in this run. The whole text is the key, so the same setting
// read again with another wrong value gives a new line.
QSet<QString> avisosDados;

// Builds one line naming the section, key, raw text read, the limits and the default used. For
// example, "[Notas] Tamano=100 (de 6 a 72); se usa 10."
void AvisarFueraDeLimites(const Clave& c, const Limites& l, const QString& leido,
                          const QVariant& defecto) {
    const QString texto =
        QStringLiteral("Valor fuera de límites en la configuración: [%1] %2=%3 (de %4 a %5); se "
                       "usa %6.")
            .arg(QString::fromLatin1(c.seccion), QString::fromUtf8(c.clave), leido)
            .arg(l.minimo)
            .arg(l.maximo)
            .arg(defecto.toString());
    // The settings can be read more than once in a run; this skips a line that has already been
    // given.
    if (avisosDados.contains(texto))
        return;
    avisosDados.insert(texto);
    // Before InicializarConstantes creates the log, the line is queued, and
    // RegistrarAvisosConfiguracion writes it later.
    if (LogErrores)
        LogErrores->X(texto);
    else
        avisosPendientes << texto;
}

// Reads one key into ConfigUsuario with its default as the fallback, using the ini reader for its
// Tipo. A text key marked TextoRecortado is also trimmed. A number outside its limits is replaced
// by the default and reported.
void Leer(TvdrIniFile& ini, const Clave& c) {
    const QString s = QString::fromLatin1(c.seccion), k = QString::fromUtf8(c.clave);
    const QVariant d = c.defecto();
    QVariant v;
    switch (c.tipo) {
    case Tipo::Bool:
        v = ini.ReadBool(s, k, d.toBool());
        break;
    case Tipo::Entero:
        v = ini.ReadInteger(s, k, d.toInt());
        break;
    case Tipo::Color:
        v = ini.ReadColor(s, k, static_cast<TColor>(d.toLongLong()));
        break;
    case Tipo::Fecha:
        v = ini.ReadDate(s, k, d.toDouble());
        break;
    case Tipo::Float:
        v = ini.ReadFloat(s, k, d.toDouble());
        break;
    case Tipo::Texto:
        v = ini.ReadString(s, k, d.toString());
        break;
    case Tipo::TextoRecortado:
        v = ini.ReadString(s, k, d.toString()).trimmed();
        break;
    }
    // The check converts the value to double whatever the Tipo. For example, with limits 10 to
    // 300, a Permanecer of 5 is replaced by 100.
    if (c.limites) {
        const double n = v.toDouble();
        // Written as a negated range so that a NaN, which fails every comparison, is also treated
        // as out of range.
        if (!(n >= c.limites->minimo && n <= c.limites->maximo)) {
            // The raw text is read again as a string so the log shows what the file holds, not the
            // converted number.
            AvisarFueraDeLimites(c, *c.limites, ini.ReadString(s, k, QString()), d);
            v = d;
        }
    }
    Poner(c, v);
}

// Mirrors Poner in the other direction: writes the key's field with the ini writer for its Tipo.
// Both text kinds write the field as it stands, so a TextoRecortado value is written already
// trimmed if it came from Leer.
void Escribir(TvdrIniFile& ini, const Clave& c) {
    const QString s = QString::fromLatin1(c.seccion), k = QString::fromUtf8(c.clave);
    void* p = c.campo(ConfigUsuario);
    switch (c.tipo) {
    case Tipo::Bool:
        ini.WriteBool(s, k, *static_cast<bool*>(p));
        break;
    case Tipo::Entero:
        ini.WriteInteger(s, k, *static_cast<int*>(p));
        break;
    case Tipo::Color:
        ini.WriteColor(s, k, *static_cast<TColor*>(p));
        break;
    case Tipo::Fecha:
        ini.WriteDate(s, k, *static_cast<double*>(p));
        break;
    case Tipo::Float:
        ini.WriteFloat(s, k, *static_cast<double*>(p));
        break;
    case Tipo::Texto:
    case Tipo::TextoRecortado:
        ini.WriteString(s, k, *static_cast<QString*>(p));
        break;
    }
}

// Reading goes part by part in this order.
const char* const kOrdenLectura[] = {"Inicio", "Agenda",       "Notas",  "Zentilo", "Clima",
                                     "Fondo",  "Santoral",     "Reloj",  "Skin",    "Backup",
                                     "Citas",  "Aniversarios", "Cumple", "Caducas", "Sumadora"};

// Passes the exception and a context line to Registrar.
void LogExcepcion(const std::exception& e, const QString& contexto) {
    Registrar(e, contexto);
}

} // namespace

// Puts each table key's reset value into ConfigUsuario: Igual keys take their default and Otro
// keys take valorReset. Reset::No keys keep whatever the record already holds, such as the weather
// place and the backup folder.
void ConfiguracionPorDefecto() {
    for (const Clave& c : Claves()) {
        switch (c.reset) {
        case Reset::Igual:
            Poner(c, c.defecto());
            break;
        case Reset::Otro:
            Poner(c, c.valorReset());
            break;
        case Reset::No:
            break;
        }
    }
    // The mail fields have no entry in the key table, so only these lines set them; Leer and
    // Escribir never touch them.
    ConfigUsuario.TXCorreo.PuertoSMTP = 25;
    ConfigUsuario.TXCorreo.IncluirNombre = true;
    ConfigUsuario.TXCorreo.PuertoPOP3 = 110;
}

// Goes part by part in kOrdenLectura order, then through the table in order within each part. Each
// of the table's 15 parts appears once in that list, so every key is read exactly once. Web
// Soporte is read with Inicio even though its section is [Internet].
void LeerConfiguracion() {
    if (!IniConfiguracion)
        return;
    for (const char* parte : kOrdenLectura)
        for (const Clave& c : Claves())
            if (qstrcmp(c.parte, parte) == 0)
                Leer(*IniConfiguracion, c);
}

// std::exchange empties the queue as it is walked, so a second call writes nothing again. With no
// log yet, the queue is kept for a later call.
void RegistrarAvisosConfiguracion() {
    if (!LogErrores)
        return;
    for (const QString& texto : std::exchange(avisosPendientes, {}))
        LogErrores->X(texto);
}

// Writes only the Clima keys, in table order, which is the order the comment in the table
// describes.
void GrabarClima() {
    if (!IniConfiguracion)
        return;
    for (const Clave& c : Claves())
        if (qstrcmp(c.parte, "Clima") == 0)
            Escribir(*IniConfiguracion, c);
}

// The default data folder, a "Zentilo 7" folder under the path GetPathDocuments returns, ending in
// a slash.
QString CarpetaDatosPorDefecto() {
    return GetPathDocuments() + QStringLiteral("Zentilo 7/");
}

// Saves the program folder, the data folder and every key: the non-Clima keys first, then Clima
// through GrabarClima, and flushes the file at the end.
void GrabarConfiguracion() {
    if (!IniConfiguracion)
        return;
    TvdrIniFile& ini = *IniConfiguracion;
    ini.WriteString(QStringLiteral("Inicio"), QStringLiteral("Direc"), DirPrograma);
    // Case chosen: a data folder that was set but not found (DirDatosAusente) while the default is
    // in use. The missing folder is saved instead, so the setting still points there on the next
    // start.
    const bool sustituida = !DirDatosAusente.isEmpty() && DirDatos == CarpetaDatosPorDefecto();
    ini.WriteString(QStringLiteral("Inicio"), QStringLiteral("Base Datos"),
                    sustituida ? DirDatosAusente : DirDatos);
    for (const Clave& c : Claves())
        if (qstrcmp(c.parte, "Clima") != 0)
            Escribir(ini, c);
    GrabarClima();
    // Runs after Escribir has written Backup Directorio. If that folder is still the default under
    // the substitute data folder, it is overwritten with the Backups folder of the missing one.
    if (sustituida && ConfigUsuario.TXBackup.Directorio == DirDatos + QStringLiteral("Backups/"))
        ini.WriteString(QStringLiteral("Backup"), QStringLiteral("Directorio"),
                        DirDatosAusente + QStringLiteral("Backups/"));
    const QString clases = QStringLiteral("Clases de citas");
    // The appointment classes are created only when the section is missing, so user edits to an
    // existing list are kept.
    if (!ini.SectionExists(clases)) {
        QStringList lista{QStringLiteral("Sin clasificar"), QStringLiteral("Trabajo"),
                          QStringLiteral("Reunion"),        QStringLiteral("Viaje de negocios"),
                          QStringLiteral("Vacaciones"),     QStringLiteral("Familiar")};
        // Pads the six starting names with "..." entries up to 16 names.
        while (lista.size() < 16)
            lista << QStringLiteral("...");
        ini.WriteNumberedList(clases, lista, QString(), 1, false);
    }
    ini.FlushFile();
}

namespace {

// The program folder, whether the copy is portable, and the folder of its settings.
struct TCarpetasBase {
    QString Programa;
    bool Portable = false;
    QString Usuario;
};

// Finds the program folder (the given one, or the application's when empty). The copy is portable
// when the settings file sits next to the program. A portable copy keeps its settings in the
// program folder; otherwise they go in the user data folder under the program's name.
TCarpetasBase CarpetasBase(const QString& dirPrograma) {
    TCarpetasBase c;
    c.Programa = DirToPath(dirPrograma.isEmpty() ? GetDirApplication() : dirPrograma);
    c.Portable = QFile::exists(c.Programa + FicheroIni);
    c.Usuario = c.Portable ? c.Programa : GetPathUserData() + NombrePrograma + QLatin1Char('/');
    return c;
}

// The data folder of the settings: the portable copy's own, or [Inicio] Base Datos, or the
// default. *rechazada gets the length of a setting no file system can hold (the default then).
QString CarpetaDatosDe(const TCarpetasBase& c, TvdrIniFile& ini, qsizetype* rechazada) {
    // A portable copy always uses its own BD folder and ignores [Inicio] Base Datos.
    if (c.Portable)
        return c.Programa + QStringLiteral("BD/");
    const QString defecto = CarpetaDatosPorDefecto();
    const QString leida =
        ini.ReadString(QStringLiteral("Inicio"), QStringLiteral("Base Datos"), defecto);
    if (RutaAdmisible(leida))
        return DirToPath(leida);
    // Written only on rejection, so the caller must set the length to zero beforehand; a null
    // pointer skips the report.
    if (rechazada)
        *rechazada = leida.size();
    return defecto;
}

} // namespace

// Works out the three folders without changing any global, creating any folder or writing any
// file. If the current settings file is missing outside portable mode, it falls back to the older
// file's name. A read that throws leaves an empty ini, so the default data folder is returned.
TCarpetasConfiguradas CarpetasConfiguradas(const QString& dirPrograma) {
    const TCarpetasBase c = CarpetasBase(dirPrograma);
    // Read only: the settings file an older release left stands for the one not made yet.
    QString fichero = c.Usuario + FicheroIni;
    if (!c.Portable && !QFile::exists(fichero) && QFile::exists(c.Usuario + FicheroIniAnterior))
        fichero = c.Usuario + FicheroIniAnterior;
    // Loaded under no name: nothing is ever written back.
    TvdrIniFile ini;
    try {
        ini.AppendFromFile(fichero);
    } catch (const std::exception&) {
        // Every default, as InicializarConstantes takes them.
    }
    return {c.Programa, CarpetaDatosDe(c, ini, nullptr), c.Usuario};
}

void InicializarConstantes(const QString& dirPrograma) {
    // Cleared so that a second initialisation reports out-of-range values afresh.
    avisosPendientes.clear();
    avisosDados.clear();
    const TCarpetasBase carpetas = CarpetasBase(dirPrograma);
    DirPrograma = carpetas.Programa;
    ModoPortable = carpetas.Portable;
    DirUsuario = carpetas.Usuario;
    if (!ModoPortable) {
        // Outside portable mode, the user folder is created and an older settings file is copied
        // to the current name once, only while no current file exists.
        CrearCarpetaPrivada(DirUsuario);
        if (!QFile::exists(DirUsuario + FicheroIni) &&
            QFile::exists(DirUsuario + FicheroIniAnterior))
            QFile::copy(DirUsuario + FicheroIniAnterior, DirUsuario + FicheroIni);
    }
    // Sets the mail fields and every defaulted key before the file is opened, so the record is
    // complete even when the file holds none of them.
    ConfiguracionPorDefecto();
    try {
        // An unreadable file throws here; the empty ini that replaces it makes every key read its
        // default.
        IniConfiguracion = std::make_unique<TvdrIniFile>(DirUsuario + FicheroIni);
    } catch (const std::exception&) {
        // An unreadable settings file gives every default; it is rewritten at the end.
        IniConfiguracion = std::make_unique<TvdrIniFile>();
    }
    // A data folder no file system can hold is a bad setting: the default stands (and is
    // saved at the end), and the log says so once, without the value.
    qsizetype carpetaRechazada = 0;
    // DirDatos must be set before LeerConfiguracion, because the default of Backup Directorio is
    // computed from it during the read.
    DirDatos = CarpetaDatosDe(carpetas, *IniConfiguracion, &carpetaRechazada);
    DirSkins = DirPrograma + SubdirSkins;
    DirBackups = DirDatos + QStringLiteral("Backups/");
    DirAnterior = DirDatos + QStringLiteral("Anterior/");
    LeerConfiguracion();

    // The log is created only after the read, which is why the range warnings were queued;
    // RegistrarAvisosConfiguracion writes them once the header is written.
    LogErrores = std::make_unique<TErrorLog>();
    LogErrores->FileName = DirUsuario + FicheroLog;
    LogErrores->TextoCab = NombrePrograma + QLatin1Char(' ') + VersionPrograma;
    LogErrores->TextoPie = NombrePrograma;
    LogErrores->MaxLines = 2000;
    try {
        LogErrores->Cabecera();
    } catch (const std::exception& e) {
        LogExcepcion(e, QStringLiteral("Abriendo el registro de errores."));
    }
    RegistrarAvisosConfiguracion();
    // The log gives only the rejected setting's length in characters and the folder used instead,
    // never the setting's value.
    if (carpetaRechazada > 0)
        LogErrores->X(QStringLiteral("La carpeta de datos de la configuración ([Inicio] Base "
                                     "Datos, %1 caracteres) no cabe en el sistema de ficheros; "
                                     "se usa %2")
                          .arg(carpetaRechazada)
                          .arg(DirDatos));
}

// Flushes the settings while the log still exists, so a failure to save can be logged. It then
// releases the settings file and writes the log footer, swallowing any exception from either. The
// log is released last.
void FinalizarConstantes() {
    try {
        if (IniConfiguracion)
            IniConfiguracion->FlushFile();
    } catch (const std::exception& e) {
        LogExcepcion(e, QStringLiteral("Grabando la configuración."));
    }
    try {
        IniConfiguracion.reset();
    } catch (...) {
    }
    try {
        if (LogErrores)
            LogErrores->Pie();
    } catch (...) {
    }
    LogErrores.reset();
}

// Opens the topic's page from the program's Ayuda folder and logs a missing page, if the log
// exists.
void MostrarAyuda(const QString& tema) {
    if (!MostrarPaginaAyuda(DirPrograma + QStringLiteral("Ayuda/"), tema) && LogErrores)
        LogErrores->X(QStringLiteral("No existe la página de ayuda ") + tema);
}

// Keeps only the ASCII digits 0 to 9 in order. For example, "12-a3" gives "123"; digits from other
// scripts are dropped, and text without digits gives an empty string.
QString SoloDigitos(const QString& texto) {
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// Left-pads with zeros up to longitud. For example, "42" with 5 gives "00042". A text already that
// long or longer, or a zero or negative longitud, returns the text unchanged, never cut.
QString RellenarCeros(const QString& texto, int longitud) {
    return texto.size() >= longitud ? texto
                                    : QString(longitud - texto.size(), QLatin1Char('0')) + texto;
}
