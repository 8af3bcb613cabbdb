// captura-principal SALIDA.png [PLuna]: opens the main window as the program does at start-up,
// in a throw-away home folder (no user data is read or written), and saves a picture of it;
// with PLuna the moon page is shown in the notebook, as a click on the moon shows it.
//
// captura-principal SALIDA.png --pulsar REMITENTE [--mostrar CONTROL]: clicks the main
// window's button, picture or menu item REMITENTE (its objectName) as a user would, and saves
// a picture of the module window it opens; with --mostrar, the page or tab CONTROL of that
// window is brought to the front first, or, when CONTROL names an action of that window,
// the action is triggered (a view of the appointments window, say); --mostrar may be given
// more than once, and each is done in order. Then each --despues NOMBRE, in order, triggers
// that menu item or clicks that button of the window (a page that shows a record). Last, each
// --accion ACCION (repeatable) triggers that action or button of the module window, in order,
// and the picture is of the window on top afterwards (a preview the last action opens, for
// instance); an ACCION "=TEXTO" writes TEXTO into the window's first editable text box (or,
// without one, its first empty line box) instead, and an ACCION naming a list selects its
// first line. Before --pulsar, --datos CARPETA starts from that folder's Data.db (copied, never
// changed).
//
// --ejemplo citas fills the throw-away Data.db with a sample week of appointments (some of
// them at the same time) before the click; --ejemplo contabilidad with a bank account and an
// investment fund bought and sold at several prices.
// --ejemplo fechas with special dates around today; --ejemplo graficos the accounting example
// with a year of income and expenses by concept; --ejemplo mailings with a few past runs of the
// group mailing; --ejemplo notas with a few day notes before today.
// --ejemplo fondo gives the throw-away desktop (GNOME settings in a key file of the throw-away
// home) a sample picture, for the wallpaper calendar (--pulsar BotonFondo); with --abrir
// FondoCompuesto the picture saved is the composed wallpaper itself.
//
// captura-principal SALIDA.png --abrir Sumadora: the same for a window no button of the main
// window opens (the adding machine, opened from the accounting window); --abrir AvisoCita
// shows the alarm of a sample appointment; --abrir Felicitacion the greeting's progress window
// and --abrir NuevaUbicacion the data-folder change dialog, both drawn without being shown, so
// nothing is sent and nothing moved.
//
// captura-principal SALIDA.png --skin NOMBRE [...]: the same in the shipped skin NOMBRE
// ("Skins7/NOMBRE.skn") instead of the default one.
//
// captura-principal SALIDA.png --actualizacion PAGINA: the update wizard, moved on with its
// "Siguiente" button until the page PAGINA shows.
//
// captura-principal SALIDA.png --clima "CODIGO INFORME": the main window with its weather page
// filled from that METAR report (no network), as a click on the weather icon shows it.
//
// captura-principal SALIDA.png --traspaso CARPETA: the progress window of the upgrade of the
// older data in CARPETA (copied, never changed), grabbed in the middle of the run.
#include "AlmacenContable.h"
#include "AlmacenFechas.h"
#include "CierreDatos.h"
#include "Constantes.h"
#include "EscritorRtf.h"
#include "FondoEscritorio.h"
#include "ListaCorreo.h"
#include "Modulos.h"
#include "MostrarControl.h"
#include "PaginaDiferida.h"
#include "ReglasClima.h"
#include "UAplicarConfiguracion.h"
#include "UArranque.h"
#include "UBaseDatos.h"
#include "UEnvioCorreoFelicitacion.h"
#include "UFondoPantalla.h"
#include "UModificarUbicacion.h"
#include "UTraspaso.h"
#include "UUpdateForm.h"
#include "UZentilo.h"
#include "VCitas.h"
#include "prompter.h"
#include "vdrdia.h"
#include "vdrmetar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>

namespace {

void Esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct TOrden {
    bool luna = false;
    QString pulsar;
    QString abrir;
    QStringList mostrar; // in order; each --mostrar adds one
    QString ejemplo;
    QString skin;
    QString actualizacion;
    QString traspaso;
    QStringList despues;
    QString datos;
    QStringList acciones;
    QString clima;
};

// A bank account and a fund bought and sold over a year, at prices that move.
void EjemploContabilidad(TVDBDatabase& bd) {
    TAlmacenContable almacen(bd);
    TCuenta banco;
    banco.Tipo = QStringLiteral("B");
    banco.Alias = QStringLiteral("Cuenta nómina");
    banco.CapInicial = Money::DesdeUnidades(12000);
    almacen.GuardarCuenta(banco);
    TCuenta fondo;
    fondo.Tipo = QStringLiteral("F");
    fondo.Alias = QStringLiteral("Fondo mixto");
    fondo.Fondo.IDBanco = almacen.LeerCuenta(banco.Alias, banco.Tipo)->IDx;
    almacen.GuardarCuenta(fondo);
    const struct {
        int mes;
        bool compra;
        int64_t centimos;
        double participaciones;
    } operaciones[] = {{1, true, 300000, 250},    {3, true, 150000, 118.5},
                       {6, false, 80000, 60.25},  {9, true, 200000, 150.75},
                       {11, false, 120000, 85.1}, {12, true, 50000, 36.2}};
    const int anyo = YearOf(Date()) - 1;
    for (const auto& o : operaciones)
        almacen.Apuntar({fondo.Tipo, fondo.Alias,
                         o.compra ? TClaseApunte::Ingreso : TClaseApunte::Pago, QString(),
                         QString(), QString(),
                         o.compra ? QStringLiteral("Compra") : QStringLiteral("Venta"),
                         EncodeDate(anyo, o.mes, 10), Money::DesdeDiezmilesimas(o.centimos * 100),
                         o.participaciones});
}

// The accounting example with a year of income and expenses by concept, for the charts.
void EjemploGraficos(TVDBDatabase& bd) {
    EjemploContabilidad(bd);
    TAlmacenContable almacen(bd);
    const struct {
        const char* tipo;
        const char* nombre;
        const char* subcuenta;
        int64_t euros; // a month
    } conceptos[] = {{"I", "Nómina", "", 1850},  {"I", "Nómina", "Pagas extra", 310},
                     {"I", "Alquiler", "", 450}, {"I", "Intereses", "", 12},
                     {"G", "Hipoteca", "", 620}, {"G", "Supermercado", "", 380},
                     {"G", "Luz", "", 70},       {"G", "Gas", "", 45},
                     {"G", "Teléfono", "", 40},  {"G", "Gasolina", "", 110},
                     {"G", "Seguros", "", 60},   {"G", "Restaurantes", "", 95},
                     {"G", "Ropa", "", 80},      {"G", "Farmacia", "", 25},
                     {"G", "Libros", "", 18},    {"G", "Cine", "", 15}};
    const int anyo = YearOf(Date());
    for (const auto& c : conceptos) {
        TCuenta cuenta;
        cuenta.Tipo = QLatin1String(c.tipo);
        cuenta.Alias = QString::fromUtf8(c.nombre);
        cuenta.AliasCat = QString::fromUtf8(c.subcuenta);
        if (almacen.BuscarCuenta(cuenta.AliasTot(), cuenta.Tipo) < 0)
            almacen.GuardarCuenta(cuenta);
        for (int mes = 1; mes <= 12; ++mes) {
            // Amounts that move a little from month to month.
            const int64_t centimos = c.euros * 100 + (mes * 37 % 11 - 5) * c.euros;
            almacen.Apuntar(
                {QStringLiteral("B"), QStringLiteral("Cuenta nómina"),
                 cuenta.Tipo == QLatin1String("I") ? TClaseApunte::Ingreso : TClaseApunte::Pago,
                 cuenta.AliasTot(), QString(), QString(), QString::fromUtf8(c.nombre),
                 EncodeDate(anyo, mes, 5), Money::DesdeDiezmilesimas(centimos * 100)});
        }
    }
}

// Special dates around today: holidays, anniversaries, birthdays and expiries.
void EjemploFechas(TVDBDatabase& bd) {
    TAlmacenFechas almacen(bd);
    const TDateTime hoy = Date();
    auto fila = [&](TListaFechas lista, TDateTime fecha, const char* descri,
                    const char* email = "") {
        TFilaFecha f;
        f.Fecha = fecha;
        f.Texto = FormatDateTime(QStringLiteral("mm/dd"), fecha);
        f.Descri = QString::fromUtf8(descri);
        f.Email = QString::fromUtf8(email);
        almacen.Guardar(lista, f);
    };
    fila(TListaFechas::Fijos, EncodeDate(2000, 1, 6), "Reyes");
    fila(TListaFechas::Fijos, EncodeDate(2000, 5, 15), "San Isidro");
    fila(TListaFechas::Fijos, EncodeDate(2000, 12, 25), "Navidad");
    fila(TListaFechas::Variables, hoy + 40, "Fiesta local");
    fila(TListaFechas::Variables, hoy + 95, "Romería");
    fila(TListaFechas::Aniversarios, hoy - 365 * 12, "Boda de Luis y Marta");
    fila(TListaFechas::Aniversarios, hoy - 365 * 3 + 1, "Apertura de la tienda");
    fila(TListaFechas::Aniversarios, hoy - 365 * 20 + 4, "Llegada a Valladolid");
    fila(TListaFechas::Cumple, hoy - 365.25 * 41, "Begoña Núñez", "bego@ejemplo.es");
    fila(TListaFechas::Cumple, hoy - 365.25 * 8 + 2, "Pablo", "");
    fila(TListaFechas::Cumple, hoy - 365.25 * 67 + 90, "Abuela Carmen", "");
    fila(TListaFechas::Caducas, hoy + 6, "Seguro del coche");
    fila(TListaFechas::Caducas, hoy + 300, "Pasaporte");
}

// Three past runs of the group mailing.
void EjemploMailings(TVDBDatabase& bd) {
    THistorialCorreo historial(bd);
    const TDateTime hoy = Date();
    auto fila = [&](TDateTime fecha, const char* agenda, const char* grupo, const char* sujeto,
                    int enviados, int totales, const char* tiempo) {
        TFilaMailing f;
        f.Fecha = fecha;
        f.Agenda = QString::fromUtf8(agenda);
        f.Grupo = QString::fromUtf8(grupo);
        f.Sujeto = QString::fromUtf8(sujeto);
        f.Enviados = enviados;
        f.Totales = totales;
        f.Erroneos = totales - enviados;
        f.Tiempo = QString::fromUtf8(tiempo);
        historial.Anadir(f);
    };
    fila(hoy - 40 + 0.4, "PERSONAL", "Familia", "Fotos de la boda", 23, 23, "9sg.");
    fila(hoy - 12 + 0.7, "EMPRESAS", "Clientes", "Nuevo catálogo de otoño", 118, 120, "1m. 4sg.");
    fila(hoy - 2 + 0.5, "PERSONAL", "", "Felices fiestas", 164, 164, "1m. 31sg.");
}

// Day notes on a few days before today, for the note search.
void EjemploNotas(TvdrDBNotas& notas) {
    const TDateTime hoy = Date();
    const QList<std::pair<int, const char*>> ejemplo = {
        {3, "Reunión con el equipo para revisar el presupuesto del año próximo."},
        {9, "Llamar a la gestoría por la declaración de la renta."},
        {16, "REUNION de la comunidad de vecinos: la reunión empieza a las 19:00."},
        {24, "Paseo por el parque con los niños; hacía un día estupendo."},
        {31, "Preparar la reunión del viernes con Pilar y Andrés."},
    };
    for (const auto& [dias, texto] : ejemplo) {
        notas.CrearNotaFecha(hoy - dias);
        if (notas.BuscarNotaFecha(hoy - dias) <= 0)
            continue;
        notas.Edit();
        notas.FieldByName(QStringLiteral("Nota")).Set(TextoARtf(QString::fromUtf8(texto)));
        notas.Post();
    }
}

// A sample week of appointments around today, two pairs of them overlapping.
// A sea at dusk, painted, as the user's desktop picture; the calendar block on its right.
bool EjemploFondo(const QString& casa) {
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    QImage foto(1600, 900, QImage::Format_RGB888);
    QPainter p(&foto);
    QLinearGradient cielo(0, 0, 0, 560);
    cielo.setColorAt(0, QColor(38, 70, 130));
    cielo.setColorAt(1, QColor(245, 170, 110));
    p.fillRect(0, 0, 1600, 560, cielo);
    p.setBrush(QColor(255, 220, 150));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(520, 520), 70, 70);
    QLinearGradient mar(0, 560, 0, 900);
    mar.setColorAt(0, QColor(40, 90, 140));
    mar.setColorAt(1, QColor(10, 30, 60));
    p.fillRect(0, 560, 1600, 340, mar);
    p.end();
    const QString ruta = casa + QStringLiteral("/Imágenes/atardecer.png");
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    TXFondo& f = ConfigUsuario.TXFondo;
    f.Activado = f.Ajustar = f.Proporcional = true;
    // The gradient around the fitted picture continues its sky and its sea.
    f.ColorInicial = 0x00824626;
    f.ColorFinal = 0x003C1E0A;
    f.PMS = 175;
    f.Transparencia = -120;
    f.MI = 800 - 225 - 40;
    f.MS = 60;
    return foto.save(ruta) && TFondoEscritorio().Poner(ruta);
}

void EjemploCitas(TVDBDatabase& bd) {
    const TDateTime lunes = Date() - (DayOfTheWeek(Date()) - 1);
    struct TCita {
        int dia;
        double desde, hasta;
        const char* texto;
        TColor color;
        bool diaCompleto;
        bool privado;
    };
    const TCita citas[] = {
        {0, 9, 10.5, "Reunión de equipo", 0xE6D8AD, false, false},
        {0, 10, 11, "Llamada al banco", 0xB4E5FF, false, false},
        {0, 13.5, 14.5, "Comida con Laura", 0xC0FFC0, false, false},
        {1, 8.5, 9, "Dentista", 0xD0D0FF, false, true},
        {2, 0, 24, "Congreso en Valladolid", 0xFFE0C0, true, false},
        {2, 11, 12.5, "Presentación del proyecto", 0xE6D8AD, false, false},
        {2, 11.5, 12, "Revisar contrato", 0xB4E5FF, false, false},
        {2, 12, 13, "Café con clientes", 0xC0FFC0, false, false},
        {3, 17, 18.5, "Clase de inglés", 0xFFC0FF, false, false},
        {4, 16, 17, "Recoger el coche", 0xC0E0FF, false, false},
        {5, 0, 24, "Cumpleaños de Marta", 0xC0C0FF, true, true},
    };
    TTransaccionVdr tr(bd);
    const auto anyadir = [&bd](TDateTime desde, TDateTime hasta, bool diaCompleto, bool privado,
                               const char* texto, TColor color) {
        bd.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO, COMIENZO, FIN, DIACOMPLETO, ESTADO, "
                                  "PRIVADO, NOTAS, COLOR, AVISADO, CITASREP, CADUCA) "
                                  "VALUES (?, ?, ?, ?, 2, ?, ?, ?, 0, 0, 0)"),
                   {GetIDFromDate(), desde, hasta, diaCompleto, privado, QString::fromUtf8(texto),
                    static_cast<int>(color)});
    };
    for (const TCita& c : citas)
        anyadir(lunes + c.dia + c.desde / 24, lunes + c.dia + c.hasta / 24, c.diaCompleto,
                c.privado, c.texto, c.color);
    // A few more over the month, for the month and year views.
    const char* const otras[] = {"Gimnasio",        "Pagar el alquiler",  "Revisión del coche",
                                 "Cena con amigos", "Reunión de vecinos", "Clase de piano"};
    for (int i = 0; i < 12; ++i) {
        const TDateTime comienzo = lunes - 14 + i * 3 + (9 + i % 8) / 24.0;
        if (comienzo < lunes || comienzo >= lunes + 7)
            anyadir(comienzo, comienzo + 1 / 24.0, false, false, otras[i % 6],
                    0xC0E0FF + i * 0x101);
    }
    tr.Commit();
}

bool LeerOrden(const QStringList& args, TOrden& orden) {
    if (args.size() == 3)
        return (orden.luna = args[2] == QLatin1String("PLuna"));
    if (args.size() % 2 != 0)
        return false;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--actualizacion"))
            return args.size() == 4 && !(orden.actualizacion = args[i + 1]).isEmpty();
        if (args[i] == QLatin1String("--traspaso"))
            return args.size() == 4 && !(orden.traspaso = args[i + 1]).isEmpty();
        if (args[i] == QLatin1String("--clima"))
            return args.size() == 4 && !(orden.clima = args[i + 1]).isEmpty();
        if (args[i] == QLatin1String("--pulsar"))
            orden.pulsar = args[i + 1];
        else if (args[i] == QLatin1String("--abrir") &&
                 (args[i + 1] == QLatin1String("Sumadora") ||
                  args[i + 1] == QLatin1String("AvisoCita") ||
                  args[i + 1] == QLatin1String("FondoCompuesto") ||
                  args[i + 1] == QLatin1String("Felicitacion") ||
                  args[i + 1] == QLatin1String("NuevaUbicacion")))
            orden.abrir = args[i + 1];
        else if (args[i] == QLatin1String("--mostrar"))
            orden.mostrar << args[i + 1];
        else if (args[i] == QLatin1String("--ejemplo") &&
                 (args[i + 1] == QLatin1String("citas") ||
                  args[i + 1] == QLatin1String("contabilidad") ||
                  args[i + 1] == QLatin1String("fechas") ||
                  args[i + 1] == QLatin1String("mailings") ||
                  args[i + 1] == QLatin1String("graficos") ||
                  args[i + 1] == QLatin1String("notas") || args[i + 1] == QLatin1String("fondo")))
            orden.ejemplo = args[i + 1];
        else if (args[i] == QLatin1String("--skin"))
            orden.skin = args[i + 1];
        else if (args[i] == QLatin1String("--despues"))
            orden.despues << args[i + 1];
        else if (args[i] == QLatin1String("--datos"))
            orden.datos = args[i + 1];
        else if (args[i] == QLatin1String("--accion"))
            orden.acciones << args[i + 1];
        else
            return false;
    }
    return (orden.mostrar.isEmpty() || !orden.pulsar.isEmpty() || !orden.abrir.isEmpty()) &&
           (orden.pulsar.isEmpty() || orden.abrir.isEmpty());
}

} // namespace

// The tool's own end: no backup of the throw-away data. A window it opened may have read the
// settings again (the settings dialog does), so the switches go off right before the end;
// Backup would otherwise outlive the tool and write into a folder that is being removed.
static void TerminarSinBackup(TFZentilo& ventana) {
    ConfigUsuario.TXBackup.Diarios = false;
    ConfigUsuario.TXBackup.Siempre = false;
    ventana.Terminar(false);
}

int main(int argc, char** argv) {
    QTemporaryDir casa;
    if (!casa.isValid())
        return 1;
    // Before Qt reads them: settings, data and documents all inside the throw-away folder.
    setenv("HOME", casa.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (casa.path() + QStringLiteral("/.config")).toLocal8Bit(), 1);
    setenv("XDG_DATA_HOME", (casa.path() + QStringLiteral("/.local/share")).toLocal8Bit(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    TOrden orden;
    if (args.size() < 2 || !LeerOrden(args, orden)) {
        err << "Uso: captura-principal SALIDA.png [PLuna | [--skin NOMBRE] [--datos CARPETA] "
               "[--pulsar REMITENTE [--mostrar CONTROL]... [--despues NOMBRE]... [--accion "
               "ACCION]... [--ejemplo citas|contabilidad|fechas|fondo|graficos|mailings|notas]] | "
               "--abrir "
               "Sumadora|AvisoCita|FondoCompuesto|Felicitacion|NuevaUbicacion | "
               "--actualizacion PAGINA | --traspaso CARPETA | --clima \"CODIGO INFORME\"]\n";
        return 2;
    }
    const QString salida = QDir::current().absoluteFilePath(args[1]);
    QApplication::setApplicationName(NombrePrograma);
    // Every question answered with its default button: nothing waits for a person.
    EstablecerPrompter(std::make_unique<TPrompterAutomatico>());
    InicializarConstantes(QStringLiteral(ZENTILO_BIN_DIR));
    QDir().mkpath(DirDatos);
    // No backup of the throw-away data at the end: Backup would outlive the tool, keep its
    // caller's output open and write into a folder that is being removed.
    ConfigUsuario.TXBackup.Diarios = false;
    ConfigUsuario.TXBackup.Siempre = false;
    if (!orden.skin.isEmpty()) {
        if (!QFile::exists(ArchivoSkin(DirSkins, orden.skin))) {
            err << "No existe la skin " << ArchivoSkin(DirSkins, orden.skin) << "\n";
            return 2;
        }
        ConfigUsuario.TXSkin.Nombre = orden.skin;
    }
    if (!orden.datos.isEmpty() &&
        !QFile::copy(QDir(orden.datos).absoluteFilePath(FicheroBDUS), DirDatos + FicheroBDUS)) {
        err << "No se puede copiar " << FicheroBDUS << " de " << orden.datos << "\n";
        return 1;
    }
    RegistrarModulos(AbridoresModulos());

    if (!orden.actualizacion.isEmpty()) {
        TUpdateForm asistente({}, QStringLiteral(ZENTILO_BIN_DIR));
        asistente.show();
        auto* paginas = asistente.findChild<QStackedWidget*>(QStringLiteral("Paginas"));
        auto* siguiente = asistente.findChild<QPushButton*>(QStringLiteral("BotonSiguiente"));
        for (int i = 0; i < 4 && paginas->currentWidget()->objectName() != orden.actualizacion; ++i)
            siguiente->click();
        Esperar(500);
        if (paginas->currentWidget()->objectName() != orden.actualizacion) {
            err << "El asistente no tiene la página " << orden.actualizacion << "\n";
            return 1;
        }
        return asistente.grab().save(salida, "PNG") ? 0 : 1;
    }

    if (!orden.traspaso.isEmpty()) {
        const QString origen = QDir(orden.traspaso).absolutePath();
        QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QString a = DirDatos + f.mid(origen.size() + 1);
            QDir().mkpath(QFileInfo(a).absolutePath());
            QFile::copy(f, a);
            QFile(a).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        VersionDatosAnterior =
            QString::number(VersionDatosLegados(DirDatos, DirPrograma).value_or(0));
        TFTraspaso v(DirDatos, DirPrograma, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma));
        TTraspaso& t = v.Traspaso();
        t.Pausa = [](int) {};
        bool grabada = false;
        const auto repintar = t.Repintar;
        t.Repintar = [&] {
            repintar();
            if (!grabada && t.Mensajes.size() >= 30)
                grabada = v.grab().save(salida, "PNG");
        };
        v.FijarEsperaSalida(0);
        v.exec();
        return grabada ? 0 : 1;
    }

    if (orden.ejemplo == QLatin1String("fondo") && !EjemploFondo(casa.path())) {
        err << "No se pudo preparar el fondo de ejemplo.\n";
        return 1;
    }
    int resultado = 0;
    {
        TFZentilo ventana({});
        if (ventana.CierrePedido()) {
            err << "La ventana principal no llegó a abrirse.\n";
            return 1;
        }
        // A picture sends nothing: the windows that first ask for a connection open as online.
        ventana.ComprobarConexion = [] { return true; };
        if (orden.ejemplo == QLatin1String("citas") && ventana.BasesDatos())
            EjemploCitas(ventana.BasesDatos()->BDUS);
        if (orden.ejemplo == QLatin1String("contabilidad") && ventana.BasesDatos())
            EjemploContabilidad(ventana.BasesDatos()->BDUS);
        if (orden.ejemplo == QLatin1String("graficos") && ventana.BasesDatos())
            EjemploGraficos(ventana.BasesDatos()->BDUS);
        if (orden.ejemplo == QLatin1String("fechas") && ventana.BasesDatos()) {
            EjemploFechas(ventana.BasesDatos()->BDUS);
            // The month control shows the sample holidays (and the year calendar copies them).
            ventana.CargarFestivos();
        }
        if (orden.ejemplo == QLatin1String("mailings") && ventana.BasesDatos())
            EjemploMailings(ventana.BasesDatos()->BDUS);
        if (orden.ejemplo == QLatin1String("notas") && ventana.BasesDatos()) {
            EjemploNotas(ventana.BasesDatos()->Notas);
            ventana.CargarFechasNotas();
        }
        ventana.MostrarInicial();
        Esperar(1500);
        auto guardar = [&](QWidget* w) {
            if (!w->grab().save(salida, "PNG")) {
                err << "No se pudo guardar " << salida << "\n";
                resultado = 1;
            }
        };
        if (orden.abrir == QLatin1String("FondoCompuesto")) {
            TFFondoPantalla fondo(ventana.BasesDatos(), &ventana);
            fondo.setAttribute(Qt::WA_DontShowOnScreen);
            fondo.show();
            if (!fondo.Valido() || !fondo.Compuesto().save(salida, "PNG"))
                resultado = 1;
            fondo.close();
            TerminarSinBackup(ventana);
            FinalizarConstantes();
            return resultado;
        }
        // Drawn, never shown: showing them would send the greeting or offer the move.
        if (orden.abrir == QLatin1String("Felicitacion") ||
            orden.abrir == QLatin1String("NuevaUbicacion")) {
            std::unique_ptr<QWidget> w;
            std::unique_ptr<TOperacionesDatos> op = OperacionesZentilo();
            if (orden.abrir == QLatin1String("Felicitacion")) {
                NombreFelicitado = QStringLiteral("Begoña Núñez");
                EmailFelicitado = QStringLiteral("bego@ejemplo.es");
                w = std::make_unique<TFEnvioCorreoFelicitacion>(&ventana);
            } else {
                const QString destino = casa.path() + QStringLiteral("/Documentos/Zentilo/");
                QDir().mkpath(destino);
                w = std::make_unique<TFNuevaUbicacion>(*ventana.BasesDatos(), *op, destino,
                                                       &ventana);
            }
            guardar(w.get());
            w.reset();
            TerminarSinBackup(ventana);
            FinalizarConstantes();
            return resultado;
        }
        if (!orden.clima.isEmpty()) {
            TWeather lectura;
            if (!lectura.ObtenerDesdeCadena(orden.clima.section(QLatin1Char(' '), 1))) {
                err << "El informe METAR no se puede leer.\n";
                return 1;
            }
            TXClima& clima = ConfigUsuario.TXClima;
            clima.Activo = true;
            clima.METAR = orden.clima.section(QLatin1Char(' '), 0, 0);
            clima.Pais = QStringLiteral("España");
            clima.Lugar = QStringLiteral("Madrid");
            clima.Ubicacion = QStringLiteral("Madrid / Barajas");
            GuardarLecturaClima(lectura, clima);
            ventana.MenuPrincipalBotones(
                ventana.findChild<QWidget*>(QStringLiteral("EtiTemperatura")));
            Esperar(300);
            guardar(&ventana);
            TerminarSinBackup(ventana);
            FinalizarConstantes();
            return resultado;
        }
        if (orden.luna) {
            ventana.MenuPrincipalBotones(ventana.findChild<QWidget*>(QStringLiteral("Luna")));
            Esperar(300);
        }
        if (orden.pulsar.isEmpty() && orden.abrir.isEmpty()) {
            guardar(&ventana);
        } else {
            QObject* remitente =
                orden.pulsar.isEmpty() ? nullptr : ventana.findChild<QObject*>(orden.pulsar);
            // A button of a page not shown yet: the page's form is built, still hidden.
            if (!orden.pulsar.isEmpty() && !remitente) {
                for (TPaginaDiferida* p : ventana.findChildren<TPaginaDiferida*>())
                    p->Construir();
                remitente = ventana.findChild<QObject*>(orden.pulsar);
            }
            if (!orden.pulsar.isEmpty() && !remitente) {
                err << "La ventana principal no tiene " << orden.pulsar << "\n";
                return 1;
            }
            // The module window is modal: it is grabbed from inside its own event loop.
            bool capturada = false;
            QTimer::singleShot(1000, [&] {
                QWidget* modulo = QApplication::activeModalWidget();
                if (!modulo) {
                    err << "No se abrió ninguna ventana.\n";
                    return;
                }
                for (const QString& nombre : orden.mostrar) {
                    QWidget* control = modulo->findChild<QWidget*>(nombre);
                    QAction* accion = modulo->findChild<QAction*>(nombre);
                    if (control)
                        MostrarControl(control);
                    else if (accion)
                        accion->trigger();
                    else
                        err << "La ventana no tiene " << nombre << "\n";
                    Esperar(300);
                }
                for (const QString& nombre : orden.despues) {
                    if (auto* a = modulo->findChild<QAction*>(nombre))
                        a->trigger();
                    else if (auto* b = modulo->findChild<QAbstractButton*>(nombre))
                        b->click();
                    else
                        err << "La ventana no tiene " << nombre << "\n";
                    Esperar(300);
                }
                if (orden.acciones.isEmpty()) {
                    guardar(modulo);
                    capturada = true;
                    modulo->close();
                    return;
                }
                // An action may open a modal window of its own: the picture is taken from
                // inside it, and then every window the click opened is closed.
                QTimer::singleShot(1500, [&] {
                    guardar(QApplication::activeModalWidget());
                    capturada = true;
                    while (QWidget* abierta = QApplication::activeModalWidget())
                        abierta->close();
                });
                for (const QString& nombre : orden.acciones)
                    QMetaObject::invokeMethod(
                        modulo,
                        [&err, modulo, nombre] {
                            if (nombre.startsWith(QLatin1Char('='))) {
                                for (auto* caja : modulo->findChildren<QTextEdit*>())
                                    if (!caja->isReadOnly()) {
                                        caja->insertPlainText(nombre.mid(1));
                                        return;
                                    }
                                for (auto* linea : modulo->findChildren<QLineEdit*>())
                                    if (!linea->isReadOnly() && linea->text().isEmpty()) {
                                        linea->setText(nombre.mid(1));
                                        return;
                                    }
                                err << "La ventana no tiene texto que escribir\n";
                            } else if (auto* lista =
                                           modulo->findChild<QAbstractItemView*>(nombre)) {
                                if (lista->model() && lista->model()->rowCount() > 0)
                                    lista->setCurrentIndex(lista->model()->index(0, 0));
                            } else if (auto* a = modulo->findChild<QAction*>(nombre))
                                a->trigger();
                            else if (auto* b = modulo->findChild<QAbstractButton*>(nombre))
                                b->click();
                            else
                                err << "La ventana no tiene " << nombre << "\n";
                        },
                        Qt::QueuedConnection);
            });
            // A quick-actions item carries no tag: it is triggered as the menu does.
            auto* accion = qobject_cast<QAction*>(remitente);
            if (accion && !accion->property("Tag").isValid())
                accion->trigger();
            else if (remitente)
                ventana.MenuPrincipalBotones(remitente);
            else if (orden.abrir == QLatin1String("AvisoCita"))
                MostrarAlarmaCita(QStringLiteral("Reunión con el gestor a las 10:30 en la oficina "
                                                 "de la calle Mayor."),
                                  &ventana);
            else
                AbridoresModulos().Sumadora(&ventana);
            if (!capturada)
                resultado = 1;
        }
        TerminarSinBackup(ventana);
    }
    FinalizarConstantes();
    return resultado;
}
