// What every unit of the main program reads: folders and portable mode, fixed names, the
// settings record ConfigUsuario, the settings file, the error log and the message catalogue.
#pragma once

#include "vdrcolor.h"
#include "vdrfecha.h"
#include "vdrini.h"
#include "vdrlog.h"
#include "vdrversion.h"

#include <QString>
#include <memory>

// --- folders and flags (texts end with "/")
extern QString DirPrograma;
extern bool ModoPortable;
extern QString DirUsuario;
extern QString DirDatos;
// The data folder of the settings when it was not found at start-up (a disk not connected)
// and the user kept it: DirDatos is the default folder for this run, and the settings still
// name this one, so the data is found again when the disk is back.
extern QString DirDatosAusente;
extern QString DirSkins;
extern QString DirBackups;
extern QString DirAnterior;
extern QString UnidadDatos;
extern QString VersionDatosAnterior;
extern bool Terminando;
extern QString TextoAux;
extern QString NombreFelicitado;
extern QString EmailFelicitado;
extern std::unique_ptr<TvdrIniFile> IniConfiguracion;

// --- fixed names and numbers
inline const QString NombrePrograma = QStringLiteral("Zentilo");
// The project's version (CMake), as every binary's marker carries it.
inline const QString VersionPrograma = VersionCompleta();
inline constexpr int VersionBDUS = 21;
inline constexpr int VersionBUS = 18;
inline const QString FicheroIni = QStringLiteral("Zentilo7.ini");
inline const QString FicheroIniAnterior = QStringLiteral("Zentilo.ini");
inline const QString FicheroLog = QStringLiteral("Zentilo.log");
inline const QString FicheroBDUS = QStringLiteral("Data.db");
inline const QString FicheroBCA = QStringLiteral("Zentilo.cdb");
inline const QString FicheroBUS = QStringLiteral("BUS.MDB");
inline const QString FicheroBUA = QStringLiteral("BUA.DB");
inline const QString FicheroBCO = QStringLiteral("BCO.MDB");
inline const QString SubdirSkins = QStringLiteral("Skins7/");
inline const QString RutaActualizaciones = QStringLiteral("/soporte/Upd7x/");
inline const QString FicheroListaActualizaciones = QStringLiteral("Z735.Updlis");
inline const QString FicheroDescripcionActualizaciones = QStringLiteral("Z735.Updesc");
inline const QString PieInforme = QStringLiteral("Informe creado con Zentilo ");
extern const QString NombreArchivoContras; // "Archivo de contraseñas"
inline const QString NombreRaizNotas = QStringLiteral("Notas");
// What a new folder and a new entry are called in the trees of the notes manager and the vault.
inline const QString NombreNuevaCarpeta = QStringLiteral("Nueva Carpeta");
inline const QString NombreNuevoElemento = QStringLiteral("Nuevo Elemento");
inline constexpr int DigitosSumadora = 20;
inline const QString SeccionAniversarios = QStringLiteral("Aniversarios");
inline const QString SeccionSumadora = QStringLiteral("Sumadora");
extern const QString LineaCreditos;
// LineaCreditos on a line of its own: without the dash that joins it to a report's footer.
QString CreditosSolos();

// --- the settings record, one part per ini section
struct TXAgenda {
    bool IniciarConPersonal = true;
};

// [Aniversarios], [Cumple] and [Caducas] share most keys.
struct TXAniversarios {
    int Dias = 5;
    bool AvisosContinuos = true;
    bool Sonido = false;
    QString FicSonido;
    int Permanecer = 100;
    bool MostrarUnaVez = false;
    TDateTime MostradoFecha = 0;
};

struct TXBackup {
    bool Diarios = true;
    bool Eliminar = true;
    int Dias = 15;
    bool Redundante = false;
    bool Siempre = false;
    QString Directorio;
};

struct TXCaducas {
    int Dias = 10;
    bool AvisosContinuos = true;
    bool Sonido = false;
    QString FicSonido;
    bool Eliminar = false;
    int Permanecer = 100;
    bool MostrarUnaVez = false;
    TDateTime MostradoFecha = 0;
};

struct TXZentilo {
    bool Sabados = false;
    bool MostrarNumerosSemana = true;
    bool ComenzarDomingo = false;
    bool MostrarHoroscopo = true;
    bool Malla = true;
    bool HemisferioNorte = true;
    int MinimoY = 10;
    int MinimoX = 650;
    bool MostrarBotonCerrar = true;
    bool Flat = true;
    bool Transparente = true;
    bool JuevesSanto = true;
    bool ViernesSanto = true;
    bool LunesDePascua = false;
};

struct TXCitas {
    bool Avisar = false;
    int Minutos = 5;
    bool Borrar = false;
    int BorrarDias = 365;
    bool Sonido = false;
    QString FicSonido;
    int DivisionHora = 1;
    int Permanecer = 100;
    int LaboralDesde = 8;
    int LaboralHasta = 21;
    int TipoVisor = 0;
    bool MostrarEventos = true;
};

struct TXClima {
    bool Activo = false;
    QString Pais;
    QString Lugar;
    QString METAR;
    QString Cadena;
    QString Ubicacion;
    QString FechaDatos;
    QString Viento;
    QString EstadoCielo;
    QString EstadoTiempo;
    QString Visibilidad;
    QString Temperatura;
    QString Rocio;
    QString Presion;
    QString Sensacion;
    QString Humedad;
    int Grados = 0;
    int vv = 0;
    int DirViento = 0;
    int Grafico = 0;
};

// Filled from Data.db's mail tables at start-up, not from the ini file.
struct TXCorreo {
    QString ServidorSMTP;
    bool SMTPAutenticacion = false;
    QString UsuarioSMTP;
    QString PasswordSMTP;
    int PuertoSMTP = 25;
    bool IncluirNombre = true;
    QString ServidorPOP3;
    QString UsuarioPOP3;
    QString PasswordPOP3;
    QString EmailPOP3;
    int PuertoPOP3 = 110;
};

struct TXCumple {
    int Dias = 5;
    bool AvisosContinuos = true;
    bool Sonido = false;
    QString FicSonido;
    bool Felicitar = false;
    QString SujetoMensaje;
    QString FicFelicitar;
    int Permanecer = 100;
    bool MostrarUnaVez = false;
    TDateTime MostradoFecha = 0;
};

struct TXFondo {
    bool Activado = false;
    int Transparencia = 0;
    QString Ubicacion;
    int MI = 0;
    int MS = 0;
    int PMI = 0;
    int PMS = 0;
    bool Ajustar = false;
    bool Proporcional = false;
    TColor ColorInicial = clWhite;
    TColor ColorFinal = clWhite;
    TColor ColorTexto = clBlack;
    TColor ColorFestivos = clRed;
    TColor ColorFestivosSecundarios = clBlue;
    TColor ColorDiaActual = clWhite;
};

struct TXInicio {
    bool ConSistema = true;
    bool Reducido = false;
    bool SiNota = false;
    bool Minimizado = false;
    bool MostrarSiNota = false;
    bool Actualizaciones = true;
    QString WebSoporte; // [Internet] Web Soporte
    bool MinimizarAlCerrar = false;
};

struct TXNotas {
    bool ConfirmarBorrado = true;
    bool MenuActivo = false;
    QString Letra = QStringLiteral("Arial");
    int Tamano = 10;
    bool Borrar = false;
    int BorrarDias = 365;
    bool ConfirmarBorradoNotasCortas = false;
};

struct TXReloj {
    bool Mostrar = true;
    bool SincroAuto = false;
    QString SincroFecha;
    QString Servidor;
    QString ServidorDes;
    int Puerto = 37; // the time server's port (time protocol)
    TColor ColorFondo = 0x00FAE8E8;
    TColor ColorDigitos = 0x00666666;
};

struct TXSantoral {
    bool Mostrar = true;
};

struct TXSkin {
    QString Nombre = QStringLiteral("Estandar");
    QString FontName = QStringLiteral("Arial");
    int FontSize = 12;
    TColor FontColor = clBlack;
    TColor ColorInicial = 0x00949694;
    TColor ColorFinal = 0x00E7E3E7;
    TColor ColorFestivos = clRed;
    TColor ColorFestivosSecundarios = clBlue;
    TColor ColorEventos = clSilver;
    bool ColorUsuario = false;
    TColor ColorFondoReloj = 0x00FAE8E8;
    TColor ColorDigitosReloj = 0x00666666;
    bool IndicadorEventos = true;
    bool BordeIndicador = true;
    int TipoIndicador = 1;
    int Ancho = 0;
    bool BordesSkinables = true;
};

struct TXSumadora {
    bool Formato = true;
    int Decimales = 3;
    bool Separador = true;
    bool Cabecera = false;
    QString L1;
    QString L2;
    QString L3;
    QString L4;
    double IVA = 16;
};

struct TUsuario {
    ::TXAgenda TXAgenda;
    ::TXAniversarios TXAniversarios;
    ::TXBackup TXBackup;
    ::TXCaducas TXCaducas;
    ::TXZentilo TXZentilo;
    ::TXCitas TXCitas;
    ::TXClima TXClima;
    ::TXCorreo TXCorreo;
    ::TXCumple TXCumple;
    ::TXFondo TXFondo;
    ::TXInicio TXInicio;
    ::TXNotas TXNotas;
    ::TXReloj TXReloj;
    ::TXSantoral TXSantoral;
    ::TXSkin TXSkin;
    ::TXSumadora TXSumadora;
};

extern TUsuario ConfigUsuario;

// --- values the program leaves to its own choice
extern const QString WebSoporteDefecto;
extern const QString ServidorHoraDefecto;
extern const QString ServidorHoraDesDefecto;
extern const QString ServidorHoraReset;
extern const QString ServidorHoraDesReset;

// --- message catalogue
extern const QString MsgSinConexion;
extern const QString MsgActualizacionDisponible;
extern const QString MsgBaseDatosAnterior;
extern const QString MsgErrorPassword;
extern const QString MsgBaseDatosActualizada;
extern const QString MsgSinAvisos;
extern const QString MsgErrorAniversarios;
extern const QString MsgErrorCumpleanos;
extern const QString MsgErrorCaducidades;
extern const QString MsgPrimerCaracter;
extern const QString MsgSinFondo;
extern const QString MsgFondoNoValido;
extern const QString MsgFondoObteniendoNombre;
extern const QString MsgFondoObteniendoDatos;
extern const QString MsgFondoCargandoImagenes;
extern const QString MsgFondoCargandoFechas;
extern const QString MsgFondoCreandoProporcional;
extern const QString MsgFondoCreandoNoProporcional;
extern const QString MsgPasswordIncorrecto;
extern const QString MsgFechaIncorrecta;
extern const QString MsgResolucionPantalla;
extern const QString MsgYaEjecutando;
// A folder of a tree (vault, notes manager) that still holds elements cannot be deleted.
extern const QString MsgCarpetaConElementos;
extern const QString MsgFicherosEsenciales;
extern const QString MsgReiniciar;
extern const QString MsgWindows9x;

// Help pages the program opens.
namespace TemasAyuda {
inline const QString BD = QStringLiteral("BD.htm");
inline const QString Citas = QStringLiteral("Citas.htm");
inline const QString CitasNueva = QStringLiteral("Citas.Nueva.htm");
inline const QString ConfiguracionPasswords = QStringLiteral("Configuracion.Passwords.htm");
inline const QString ConfiguracionSantoral = QStringLiteral("Configuracion.Santoral.htm");
inline const QString ContabilidadApuntes = QStringLiteral("Contabilidad.Apuntes.htm");
inline const QString ContabilidadCuentas = QStringLiteral("Contabilidad.Cuentas.htm");
inline const QString ContabilidadDescripcion = QStringLiteral("Contabilidad.Descripcion.htm");
inline const QString ContabilidadGraficos = QStringLiteral("Contabilidad.Graficos.htm");
inline const QString ContrasenasCodificacion = QStringLiteral("Contrasenas.Codificacion.htm");
inline const QString CopiasSeguridad = QStringLiteral("CopiasSeguridad.htm");
inline const QString DIInformacion = QStringLiteral("DIInformacion.htm");
inline const QString FondoEscritorio = QStringLiteral("FondoEscritorio.htm");
inline const QString GestorNotas = QStringLiteral("GestorNotas.htm");
inline const QString NotasRapidas = QStringLiteral("NotasRapidas.htm");
inline const QString SumadoraDescripcion = QStringLiteral("Sumadora.Descripcion.htm");
inline const QString Tareas = QStringLiteral("Tareas.htm");
inline const QString TareasNueva = QStringLiteral("Tareas.Nueva.htm");
inline const QString USBDescripcion = QStringLiteral("USB.Descripcion.htm");
QStringList Todos();
} // namespace TemasAyuda

// Documents + "Zentilo 7/": the data folder of a new installation.
QString CarpetaDatosPorDefecto();

// --- routines
// Fixes the folders, loads the settings and opens the log with its header block.
// dirPrograma: the program folder (the executable's folder when empty).
void InicializarConstantes(const QString& dirPrograma = QString());
// The program folder, the data folder and the user's folder, as InicializarConstantes fixes
// them for dirPrograma, read without writing anything and without the application object.
struct TCarpetasConfiguradas {
    QString Programa;
    QString Datos;
    QString Usuario;
};
TCarpetasConfiguradas CarpetasConfiguradas(const QString& dirPrograma = QString());
// Writes the ini file and the log's footer block; each step guarded on its own.
void FinalizarConstantes();
void ConfiguracionPorDefecto();
// A number outside the limits of the control that edits it takes its default, and the log
// gets one line for it (kept until the log exists: see RegistrarAvisosConfiguracion).
void LeerConfiguracion();
// Writes to the log the lines of values out of range read before the log existed.
void RegistrarAvisosConfiguracion();
void GrabarConfiguracion();
void GrabarClima();
void MostrarAyuda(const QString& tema);
QString SoloDigitos(const QString& texto);
QString RellenarCeros(const QString& texto, int longitud);
