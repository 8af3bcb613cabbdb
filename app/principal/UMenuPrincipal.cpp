/*
 * Holds the main window's fixed tables. The menu table gives each entry a tag, the widget or
 * action names that lead to it, and whether it opens a page, a module or another destination. A
 * second table lists the year calendar's quick actions with their function keys. Both are built
 * once on first use as function-local statics, and lookups scan them linearly by tag or by sender
 * name. TAbridorModulos maps each module to an opener function in one shared instance, and
 * Disponible tells whether one was registered. Small helpers build messages and turn drag
 * distances and wheel angles into steps.
 */
#include "UMenuPrincipal.h"

#include "Constantes.h"
#include "FicherosFondo.h"
#include "FondoEscritorio.h"

namespace {

// Page entries get TModulo::Web in the module field, and module and action entries get
// TPagina::Nota in the page field, so every field of the entry is set.
TEntradaMenu Pagina(int tag, TPagina pagina, QStringList nombres) {
    return {tag, TDestino::Pagina, pagina, TModulo::Web, std::move(nombres)};
}

TEntradaMenu Modulo(int tag, TModulo modulo, QStringList nombres,
                    TDestino destino = TDestino::Modulo) {
    return {tag, destino, TPagina::Nota, modulo, std::move(nombres)};
}

TEntradaMenu Accion(int tag, TDestino destino, QStringList nombres) {
    return {tag, destino, TPagina::Nota, TModulo::Web, std::move(nombres)};
}

// Tags run from 0 to 22 in order, each used once. Several names may lead to one tag, e.g. both
// BotonZentilo and AccionZentiloAnual give 1.
QList<TEntradaMenu> CrearTabla() {
    using L = QStringList;
    return {
        Pagina(0, TPagina::Dias, L{QStringLiteral("ImagenDia")}),
        Modulo(1, TModulo::ZentiloAnual,
               L{QStringLiteral("BotonZentilo"), QStringLiteral("AccionZentiloAnual")},
               TDestino::AnualDesdeBoton),
        Modulo(2, TModulo::Agenda, L{QStringLiteral("BotonAgenda")}),
        Modulo(3, TModulo::Contras, L{QStringLiteral("BotonContrasenas")}),
        Modulo(4, TModulo::GestorNotas, L{QStringLiteral("BotonNotas")}),
        Modulo(5, TModulo::Citas, L{QStringLiteral("BotonCitas")}, TDestino::Citas),
        Modulo(6, TModulo::Tareas, L{QStringLiteral("BotonTareas")}),
        Modulo(7, TModulo::Minimo, L{QStringLiteral("BotonMinimo")}, TDestino::Reducida),
        Pagina(8, TPagina::Reloj, L{QStringLiteral("Reloj")}),
        Pagina(9, TPagina::Clima, L{QStringLiteral("EtiTemperatura")}),
        Modulo(10, TModulo::Configurar, L{QStringLiteral("BotonConfiguracion")}),
        Pagina(11, TPagina::Menu, L{QStringLiteral("BotonMenu")}),
        Modulo(12, TModulo::Backup, L{QStringLiteral("BotonBackups")}, TDestino::Backup),
        Pagina(13, TPagina::Luna, L{QStringLiteral("Luna")}),
        Modulo(14, TModulo::BaseDatos, L{QStringLiteral("BotonBaseDatos")}),
        Modulo(15, TModulo::FondoPantalla, L{QStringLiteral("BotonFondo")}, TDestino::Fondo),
        Modulo(16, TModulo::PenDrive, L{QStringLiteral("BotonUSB")}),
        Accion(17, TDestino::Soporte, L{QStringLiteral("BotonSoporte")}),
        Pagina(18, TPagina::Acerca, L{QStringLiteral("BotonAcerca")}),
        Accion(19, TDestino::Ayuda, L{QStringLiteral("BotonAyuda")}),
        Modulo(20, TModulo::Contabilidad, L{QStringLiteral("BotonConta")}),
        Modulo(21, TModulo::EnvioNotaCorreo, L{QStringLiteral("AccionEnviarCorreo")},
               TDestino::CorreoNota),
        Accion(22, TDestino::Mes, L{QStringLiteral("Mensual")}),
    };
}

// The title follows the page. The year buttons are always off, and only the difference between
// dates passes devuelveFecha as false.
TPeticionAnual PeticionAnual(TPaginaAnual pagina, int subPagina, bool devuelveFecha = true) {
    TPeticionAnual p;
    p.Pagina = pagina;
    p.SubPagina = subPagina;
    p.Titulo = pagina == TPaginaAnual::Fechas ? QStringLiteral("Fechas Señaladas")
                                              : QStringLiteral("Calculo de fechas");
    p.BotonesAnyoActivos = false;
    p.DevuelveFecha = devuelveFecha;
    return p;
}

TAccionRapida Rapida(const char* nombre, const QString& titulo, int teclaF,
                     const TPeticionAnual& peticion) {
    TAccionRapida a;
    a.Nombre = QLatin1String(nombre);
    a.Titulo = titulo;
    a.TeclaF = teclaF;
    a.Peticion = peticion;
    return a;
}

// Function keys run F1 to F8 in list order. The annual action carries no request, only Tag 1, the
// same tag as the menu's annual entry.
QList<TAccionRapida> CrearAccionesRapidas() {
    TAccionRapida anual;
    anual.Nombre = QStringLiteral("AccionZentiloAnual");
    anual.Titulo = QStringLiteral("Zentilo anual");
    anual.TeclaF = 1;
    anual.Tag = 1;
    TAccionRapida salir;
    salir.Nombre = QStringLiteral("AccionSalir");
    salir.Titulo = QStringLiteral("Salir de Zentilo");
    salir.Salir = true;
    using P = TPaginaAnual;
    return {
        anual,
        Rapida("AccionFestivos", QStringLiteral("Festivos"), 2, PeticionAnual(P::Fechas, 0)),
        Rapida("AccionAniversarios", QStringLiteral("Aniversarios"), 3,
               PeticionAnual(P::Fechas, 1)),
        Rapida("AccionCumpleanos", QStringLiteral("Cumpleaños"), 4, PeticionAnual(P::Fechas, 2)),
        Rapida("AccionCaducidad", QStringLiteral("Caducidad"), 5, PeticionAnual(P::Fechas, 3)),
        Rapida("AccionSumarFecha", QStringLiteral("Sumar a fecha"), 6,
               PeticionAnual(P::Calculo, 1)),
        Rapida("AccionDiferenciaFechas", QStringLiteral("Diferencia entre fechas"), 7,
               PeticionAnual(P::Calculo, 2, false)),
        Rapida("AccionPlazos", QStringLiteral("Plazos administrativos"), 8,
               PeticionAnual(P::Calculo, 0)),
        salir,
    };
}

} // namespace

QString NombreModulo(TModulo modulo) {
    switch (modulo) {
    case TModulo::ZentiloAnual:
        return QStringLiteral("Zentilo anual");
    case TModulo::Agenda:
        return QStringLiteral("Agenda");
    case TModulo::Contras:
        return QStringLiteral("Contraseñas");
    case TModulo::GestorNotas:
        return QStringLiteral("Gestor de notas");
    case TModulo::Citas:
        return QStringLiteral("Citas");
    case TModulo::Tareas:
        return QStringLiteral("Tareas");
    case TModulo::Configurar:
        return QStringLiteral("Configuración");
    case TModulo::Backup:
        return QStringLiteral("Copias de seguridad");
    case TModulo::BaseDatos:
        return QStringLiteral("Base de datos");
    case TModulo::FondoPantalla:
        return QStringLiteral("Fondo de escritorio");
    case TModulo::PenDrive:
        return QStringLiteral("Copia portátil");
    case TModulo::Contabilidad:
        return QStringLiteral("Contabilidad");
    case TModulo::EnvioNotaCorreo:
        return QStringLiteral("Envío de nota por correo");
    case TModulo::Minimo:
        return QStringLiteral("Ventana reducida");
    case TModulo::BusquedaSantoral:
        return QStringLiteral("Busqueda en Santoral");
    case TModulo::Web:
        return QStringLiteral("Ventana web");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

const QList<TEntradaMenu>& TablaMenuPrincipal() {
    // Built once on the first call; later calls return the same list.
    static const QList<TEntradaMenu> tabla = CrearTabla();
    return tabla;
}

// Null for an unknown tag. The pointer stays valid because the table is static.
const TEntradaMenu* EntradaMenu(int tag) {
    for (const TEntradaMenu& e : TablaMenuPrincipal())
        if (e.Tag == tag)
            return &e;
    return nullptr;
}

// -1 when no entry lists the name.
int TagDeRemitente(const QString& nombre) {
    for (const TEntradaMenu& e : TablaMenuPrincipal())
        if (e.Nombres.contains(nombre))
            return e.Tag;
    return -1;
}

bool FechaAnualElegida(TDateTime fecha) {
    // A date at or before 1 January 100 means no date was chosen.
    return fecha > EncodeDate(100, 1, 1);
}

const QList<TAccionRapida>& AccionesRapidas() {
    static const QList<TAccionRapida> acciones = CrearAccionesRapidas();
    return acciones;
}

// Null for ZentiloAnual, Minimo and Web, whose openers Disponible checks through their own
// members.
const std::function<void(QWidget*)>* TAbridorModulos::Simple(TModulo modulo) const {
    switch (modulo) {
    case TModulo::Agenda:
        return &Agenda;
    case TModulo::Contras:
        return &Contras;
    case TModulo::GestorNotas:
        return &GestorNotas;
    case TModulo::Citas:
        return &Citas;
    case TModulo::Tareas:
        return &Tareas;
    case TModulo::Configurar:
        return &Configurar;
    case TModulo::Backup:
        return &Backup;
    case TModulo::BaseDatos:
        return &BaseDatos;
    case TModulo::FondoPantalla:
        return &FondoPantalla;
    case TModulo::PenDrive:
        return &PenDrive;
    case TModulo::Contabilidad:
        return &Contabilidad;
    case TModulo::EnvioNotaCorreo:
        return &EnvioNotaCorreo;
    case TModulo::BusquedaSantoral:
        return &BusquedaSantoral;
    case TModulo::ZentiloAnual:
    case TModulo::Minimo:
    case TModulo::Web:
        break;
    }
    return nullptr;
}

bool TAbridorModulos::Disponible(TModulo modulo) const {
    switch (modulo) {
    case TModulo::ZentiloAnual:
        return bool(ZentiloAnual);
    case TModulo::Minimo:
        return bool(Minimo);
    case TModulo::Web:
        return bool(Web);
    default:
        break;
    }
    const std::function<void(QWidget*)>* f = Simple(modulo);
    // A module counts as available only when its std::function holds a target.
    return f && *f;
}

TAbridorModulos& AbridoresModulos() {
    // One shared instance that the Registrar functions fill and the dispatcher reads.
    static TAbridorModulos abridores;
    return abridores;
}

const QString MsgModuloNoDisponible =
    QStringLiteral("Esta función todavía no está disponible en esta versión de Zentilo.");

QString MsgUtilidadAusente(const QString& programa, const QString& webSoporte) {
    QString texto = QStringLiteral("No se encuentra la utilidad ") + programa +
                    QStringLiteral(".exe en la carpeta del programa.\r\n"
                                   "Puede descargar esta utilidad desde la página de soporte "
                                   "de Zentilo");
    // For example, programa "X" with a blank webSoporte gives "...utilidad X.exe ... de Zentilo.";
    // otherwise the trimmed address follows a colon on a new line.
    if (!webSoporte.trimmed().isEmpty())
        texto += QStringLiteral(":\r\n") + webSoporte.trimmed();
    else
        texto += QLatin1Char('.');
    return texto;
}

QString FondoParaCalendario(const QString& fondoEscritorio, const QString& ubicacionPropia) {
    return FondoDefinido(fondoEscritorio, ubicacionPropia, DirUsuario);
}

QString RutaDeFondoEscritorio(const QString& valor) {
    return RutaDeValorGVariant(valor);
}

QString LeerFondoEscritorio() {
    // Asks the default desktop.
    return FondoEscritorioActual(TFondoEscritorio());
}

int PasoArrastre(int distancia) {
    // Only distances that are multiples of 4 pass, e.g. 8 gives 8, 6 gives 0 and -4 gives -4.
    return distancia % 4 == 0 ? distancia : 0;
}

int MesesPorRueda(int anguloVertical) {
    // A positive angle moves back one month, a negative one forward one, and zero not at all.
    if (anguloVertical > 0)
        return -1;
    if (anguloVertical < 0)
        return 1;
    return 0;
}
