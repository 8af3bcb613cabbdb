/*
 * Gathers and formats the data of a support report and runs the support tool's own actions on the
 * user's database. DatosInforme reads the settings unit's globals (DirPrograma, DirDatos,
 * ConfigUsuario) plus the screen into a TDatosInforme, so those settings must be loaded before it
 * is called. InformeConfiguracion then turns that record into text lines. The remaining functions
 * read the database's version and size, read the log, build the support page address, fill the
 * mail control and pack the database, and each reports failures through Registrar instead of
 * throwing.
 */
#include "InformeSoporte.h"

#include "ConstantesSoporte.h"
#include "Instancia.h"
#include "skin.h"
#include "vdbmotor.h"
#include "vdrcodif.h"
#include "vdrcorreo.h"
#include "vdrfichero.h"
#include "vdrprocesos.h"
#include "vdrsistema.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The longest labels, "Versión Base de Datos:" and "Directorio Aplicación:", take 22 characters,
// so 23 always leaves at least one space before the value.
constexpr int AnchoEtiqueta = 23;

QString Linea(const QString& etiqueta, const QString& valor) {
    // leftJustified pads but does not cut, so a label longer than AnchoEtiqueta would push its
    // value right instead of being truncated.
    return etiqueta.leftJustified(AnchoEtiqueta) + valor;
}

// Data.db of dirDatos with the key beside dirPrograma.
void PrepararDataDB(TVDBDatabase& bd, const QString& dirDatos, const QString& dirPrograma) {
    bd.Directorio = dirDatos;
    bd.NombreBD = FicheroBDUS;
    // The key is derived from the program folder, not the data folder, so a data folder elsewhere
    // still opens with this program's key.
    bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, dirPrograma);
}

QString UnirLineas(const QStringList& lineas) {
    return lineas.join(QLatin1Char('\n'));
}

} // namespace

// ventana may be null; the screen falls back to the primary one, and Ppp keeps its default when
// there is neither a window nor a screen.
TDatosInforme DatosInforme(const QWidget* ventana) {
    TDatosInforme d;
    d.SistemaOperativo = GetVersionWindows();
    const QScreen* pantalla =
        ventana && ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    if (pantalla)
        d.Pantalla = pantalla->size();
    d.Ppp = ventana ? ventana->logicalDpiY()
                    : (pantalla ? qRound(pantalla->logicalDotsPerInchY()) : d.Ppp);
    d.DirPrograma = DirPrograma;
    d.DirDatos = DirDatos;
    d.VersionZentilo = GetFileVersion(DirPrograma + NombrePrograma, QStringLiteral("%d.%d.%d.%d"));
    d.ExisteBD = QFileInfo::exists(DirDatos + FicheroBDUS);
    // The file counts as present only when the search returns a non-empty path.
    d.ExisteBCO = !BuscarSinMayusculas(DirDatos, FicheroBCO).isEmpty();
    d.Skin = ConfigUsuario.TXSkin.Nombre;
    d.ExisteSkin = QFileInfo::exists(ArchivoSkin(DirSkins, d.Skin));
    d.WebSoporte = ConfigUsuario.TXInicio.WebSoporte;
    d.Inicio = ConfigUsuario.TXInicio;
    // Both the version and the size stay empty when Data.db is missing, and the report then leaves
    // out their lines.
    d.VersionBD = LeerVersionBD(DirDatos, DirPrograma);
    d.TamanoBD = TamanoFichero(DirDatos + FicheroBDUS);
    return d;
}

// Builds the report as a header block, one padded line per item, and a trailing block of problems
// that appears only when there is at least one.
QStringList InformeConfiguracion(const TDatosInforme& d) {
    QStringList r{QStringLiteral("CONFIGURACIÓN ZENTILO"), QString(24, QLatin1Char('-')),
                  QString()};
    QStringList problemas;
    r << Linea(QStringLiteral("Sistema Operativo:"), d.SistemaOperativo);
    r << Linea(QStringLiteral("Resolución Pantalla:"), QStringLiteral("%1x%2    %3 ppp")
                                                           .arg(d.Pantalla.width())
                                                           .arg(d.Pantalla.height())
                                                           .arg(d.Ppp));
    r << Linea(QStringLiteral("Directorio Aplicación:"), d.DirPrograma);
    if (!d.VersionZentilo.isEmpty())
        r << Linea(QStringLiteral("Versión Zentilo:"), d.VersionZentilo);
    r << Linea(QStringLiteral("Base de Datos:"),
               d.DirDatos + (d.ExisteBD ? QString() : QStringLiteral("(no encontrada)")));
    if (d.ExisteBCO)
        r << Linea(QStringLiteral("BD Contraseñas:"),
                   QStringLiteral("Existe BD auxiliar de contraseñas."));
    QString skin = d.Skin;
    // A missing skin is flagged both in its own line and in the problems list.
    if (!d.ExisteSkin) {
        skin += QStringLiteral("  (no se encuentra)");
        problemas << QStringLiteral("El Skin utilizado \"") + d.Skin +
                         QStringLiteral("\" no se encuentra.");
    }
    r << Linea(QStringLiteral("Skin utilizado:"), skin);
    r << Linea(QStringLiteral("Web de soporte:"), d.WebSoporte);
    // Each enabled start option adds its own phrase; with none enabled the "Inicio:" line carries
    // an empty value.
    QString inicio;
    if (d.Inicio.ConSistema)
        inicio += QStringLiteral("Iniciar con el sistema ");
    if (d.Inicio.Minimizado)
        inicio += QStringLiteral("(minimizado) ");
    if (d.Inicio.Reducido)
        inicio += QStringLiteral("(reducido) ");
    if (d.Inicio.Actualizaciones)
        inicio += QStringLiteral("con actualizaciones automáticas.");
    r << Linea(QStringLiteral("Inicio:"), inicio);
    if (d.VersionBD)
        r << Linea(QStringLiteral("Versión Base de Datos:"), QString::number(*d.VersionBD));
    if (d.TamanoBD)
        r << Linea(QStringLiteral("Tamaño Base de Datos:"), TextoTamano(*d.TamanoBD));
    // Four blank lines set the problems block apart from the settings lines.
    if (!problemas.isEmpty()) {
        r << QString() << QString() << QString() << QString();
        r << QStringLiteral("Errores encontrados en la configuración");
        r << QString(39, QLatin1Char('-')) << QString();
        r << problemas << QString();
    }
    return r;
}

// Divides by 1048576 and uses a decimal comma; for example, 1572864 bytes gives 1.5, printed as
// "1,50 MB".
QString TextoTamano(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 2)
               .replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral(" MB");
}

std::optional<qint64> TamanoFichero(const QString& ruta) {
    // A missing path or a folder returns empty without logging; only a failure of SizeFile is
    // recorded.
    if (!QFileInfo(ruta).isFile())
        return std::nullopt;
    try {
        return SizeFile(ruta);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Obteniendo el tamaño de la base de datos."));
        return std::nullopt;
    }
}

std::optional<int> LeerVersionBD(const QString& dirDatos, const QString& dirPrograma) {
    if (!QFileInfo(dirDatos + FicheroBDUS).isFile())
        return std::nullopt;
    const QString contexto = QStringLiteral("Obteniendo versión de la base de datos.");
    try {
        TVDBDatabase bd;
        PrepararDataDB(bd, dirDatos, dirPrograma);
        bd.SoloLectura = true;
        // The database is opened read-only, so reading the version never changes the file.
        bd.Open();
        const QVariant v = bd.ValorSQL(QStringLiteral("SELECT Version FROM Version"));
        bd.Close();
        // A Version row with a null value is logged as an error and yields an empty result, the
        // same as a failed open.
        if (!v.isNull())
            return v.toInt();
        Registrar(EVDBError(QStringLiteral("La tabla Version no tiene versión.")), contexto);
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
    return std::nullopt;
}

// Returns false when the file can't be opened or read, and in that case texto is left as the
// caller passed it.
bool LeerTextoLog(const QString& ruta, QString& texto) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    texto = DecodificarTexto(datos);
    return true;
}

QString MensajeErrorLog() {
    return UnirLineas({QStringLiteral("No se ha podido leer el fichero Zentilo.log"), QString(),
                       QStringLiteral("Cierre Zentilo antes de abrir esta utilidad de Soporte "),
                       QStringLiteral("de forma externa a Zentilo.")});
}

QUrl DireccionSoporte(const QString& web) {
    // A blank or all-space web falls back to WebSoporteDefecto, and a slash is added only when it
    // is missing.
    QString texto = web.trimmed().isEmpty() ? WebSoporteDefecto : web.trimmed();
    if (!texto.endsWith(QLatin1Char('/')))
        texto += QLatin1Char('/');
    texto += QStringLiteral("index.html?opc=sop");
    const QUrl url(texto, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // Returns an empty QUrl unless the result parses strictly, has a host and uses http or https;
    // for example, a web given as a bare host with no scheme fails the host and scheme checks.
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QStringLiteral("http") && esquema != QStringLiteral("https")))
        return QUrl();
    return url;
}

void PrepararCorreoSoporte(TMapiControl& mapi, const QString& informe, const QString& ficheroLog) {
    // Every list is reset first so that recipients or attachments from an earlier use of the same
    // control don't carry over; the log is attached only when it exists as a file.
    mapi.AttachedFiles.clear();
    if (QFileInfo(ficheroLog).isFile())
        mapi.AttachedFiles << ficheroLog;
    mapi.Recipients = {CorreoSoporte};
    mapi.CopyTo.clear();
    mapi.BlindCopyTo.clear();
    mapi.Subject = QStringLiteral("Zentilo - Notificación de error.");
    mapi.Body = QStringLiteral("\n") + informe;
}

QString MensajeErrorCorreo() {
    return UnirLineas({QStringLiteral("No se ha podido establecer conexión con su"),
                       QStringLiteral("cliente de correo."), QString(),
                       QStringLiteral("Copie con la opción \"Copiar al portapapeles\""),
                       QStringLiteral("el texto y pegelo en el cuerpo del mensaje a"),
                       QStringLiteral("enviar desde su cliente de correo.")});
}

// Refuses while the main program runs, then opens Data.db exclusively, waiting up to
// esperaBloqueoMs for the lock. Any failure is logged and yields false.
bool CompactarBD(const QString& dirDatos, const QString& dirPrograma, int esperaBloqueoMs) {
    const QString contexto = QStringLiteral("Compactando la base de datos.");
    // The main program's cursors keep row numbers that a pack may change under them.
    if (ProcesoEnEjecucion(NombreInstancia)) {
        Registrar(EVDBError(QStringLiteral("Zentilo está en ejecución.")), contexto);
        return false;
    }
    try {
        TVDBDatabase bd;
        PrepararDataDB(bd, dirDatos, dirPrograma);
        bd.Exclusivo = true;
        bd.EsperaBloqueoMs = esperaBloqueoMs;
        bd.Open();
        bd.Pack();
        bd.Close();
        return true;
    } catch (const std::exception& e) {
        Registrar(e, contexto);
        return false;
    }
}

QString MensajeErrorCompactar() {
    return UnirLineas({QStringLiteral("Se ha producido un error intentando compactar"),
                       QStringLiteral("la base de datos. Si Zentilo está abierto,"),
                       QStringLiteral("cierrelo antes de compactar.")});
}
