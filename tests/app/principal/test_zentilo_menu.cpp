/*
 * Tests how the main window dispatches its commands. A table maps each tag to its senders and a
 * destination, and activating a sender either shows a page of the note panel or calls a module
 * opener held in v.Abridores. Registro swaps those openers for recorders, so each test sees which
 * opener ran, with what request, and what the window did afterwards. PrepararEscritorio makes each
 * module's precondition hold. Every test builds a Programa before the window; its prompter
 * collects the messages the window shows, and Terminando and CierrePedido report whether the
 * program was asked to end.
 */
#include "UBaseDatos.h"
#include "UMenuPrincipal.h"
#include "UPasswordUsuario.h"
#include "UZentilo.h"
#include "entorno.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "prompter.h"
#include "vdrayuda.h"
#include "vdrbsf.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QWheelEvent>

namespace {

// A line the recording openers slip into the month control's lists; if it is still there after a
// command, the window did not read those lists again.
const QString kMarca = QStringLiteral("31/12,Marca de prueba");

// Openers that only write down which module was asked for, and how.
struct Registro {
    // Names of the openers called, in call order; tests clear it before each command.
    QStringList Abiertos;
    // The last request the fake year calendar received.
    TPeticionAnual UltimaPeticion;
    // The date the fake year calendar returns; the window moves the month to it unless it is in
    // year 100 or before.
    TDateTime FechaDevuelta = 0;
    // What the fake reduced window returns; true makes the window end the program.
    bool CerrarDesdeReducida = false;
    // Snapshots taken while the reduced window runs; they start true so that a false proves the
    // snapshot was taken.
    bool VisibleDuranteReducida = true;
    bool EventosDuranteReducida = true;

    // Must run after the window is built, because it looks up the month control among the window's
    // children.
    void Instalar(TFZentilo& v) {
        TAbridorModulos& a = v.Abridores;
        // Builds a recorder for a given name; the pointer is kept inside the lambda, so only
        // string literals are passed.
        const auto simple = [this](const char* nombre) {
            return [this, nombre](QWidget*) { Abiertos << QLatin1String(nombre); };
        };
        a.Agenda = simple("Agenda");
        a.Contras = simple("Contras");
        a.GestorNotas = simple("GestorNotas");
        a.Citas = simple("Citas");
        a.Tareas = simple("Tareas");
        a.Configurar = simple("Configurar");
        a.Backup = simple("Backup");
        a.BaseDatos = simple("BaseDatos");
        a.FondoPantalla = simple("FondoPantalla");
        a.PenDrive = simple("PenDrive");
        a.Contabilidad = simple("Contabilidad");
        a.EnvioNotaCorreo = simple("EnvioNotaCorreo");
        a.BusquedaSantoral = simple("BusquedaSantoral");
        // What the year calendar and the appointments change is read again afterwards: a
        // line left in the month control's lists by them must go.
        auto* mes = v.findChild<TVDRMes*>(QStringLiteral("Mensual"));
        // Records the request and leaves a marker in the fixed holidays, so tests can tell whether
        // the window reloaded them after the calendar closed.
        a.ZentiloAnual = [this, mes](QWidget*, const TPeticionAnual& p) {
            Abiertos << QStringLiteral("ZentiloAnual");
            UltimaPeticion = p;
            mes->Festivos.Fijos << kMarca;
            return FechaDevuelta;
        };
        // Replaces the plain Citas recorder set above with one that also marks the special events
        // list.
        a.Citas = [this, mes](QWidget*) {
            Abiertos << QStringLiteral("Citas");
            mes->EventosEspeciales.Lista << kMarca;
        };
        // Captures the window's visibility and note-event state at the moment the reduced window
        // would be showing.
        a.Minimo = [this, &v](QWidget*, TColor, TDateTime) {
            Abiertos << QStringLiteral("Minimo");
            VisibleDuranteReducida = v.isVisible();
            EventosDuranteReducida = v.EventosNotaActivos;
            return CerrarDesdeReducida;
        };
    }
};

QStackedWidget* Panel(TFZentilo& v) {
    return v.findChild<QStackedWidget*>(QStringLiteral("PanelNotas"));
}

QString PaginaActual(TFZentilo& v) {
    // Returns the object name of the shown page, such as "PNota"; assumes the panel exists and has
    // a current page.
    return Panel(v)->currentWidget()->objectName();
}

bool Visible(TFZentilo& v, const char* nombre) {
    auto* w = v.findChild<QWidget*>(QLatin1String(nombre));
    // Uses isHidden rather than isVisible, so the answer holds even when the window itself is not
    // shown. A missing widget counts as hidden.
    return w && !w->isHidden();
}

// Sends press and release straight to the widget at local point p (default near its top-left
// corner), so the window need not be on screen. The release carries no held buttons.
void Clic(QWidget* w, QPoint p = QPoint(2, 2)) {
    QMouseEvent pulsar(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &pulsar);
    QMouseEvent soltar(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &soltar);
}

// Activates a sender as the user would: a button's click, a picture's mouse click, a menu
// item's trigger.
void Activar(TFZentilo& v, const QString& nombre) {
    // The pages are built first so that findChild can reach senders placed on them.
    prueba::ConstruirPaginas(&v);
    QObject* o = v.findChild<QObject*>(nombre);
    // A failed ASSERT here returns only from Activar; the calling test goes on.
    ASSERT_NE(o, nullptr) << nombre.toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->click();
    else if (auto* a = qobject_cast<QAction*>(o)) {
        // The note menu offers its e-mail item when the day has a note.
        if (nombre == QLatin1String("AccionEnviarCorreo"))
            a->setEnabled(true);
        a->trigger();
    } else
        Clic(qobject_cast<QWidget*>(o));
}

// Online, a desktop picture and the Backup program: every module's precondition holds.
void PrepararEscritorio(TFZentilo& v) {
    // Every connection check answers yes.
    v.ComprobarConexion = [] { return true; };
    // A small file stands in for the desktop picture, and the desktop callback returns its path.
    const QString fondo = prueba::CarpetaNueva(QStringLiteral("escritorio")) + "/mar.png";
    prueba::EscribirFichero(fondo, "png");
    v.FondoEscritorio = [fondo] { return fondo; };
    // A file named Backup in the program folder lets the Backup command find its utility.
    prueba::EscribirFichero(DirPrograma + QStringLiteral("Backup"), "#!/bin/sh\n");
}

QPoint Centro(const TFZentilo& v) {
    const QSize s = QGuiApplication::primaryScreen()->size();
    // The top-left point that centres the window on the primary screen. For example, a 1920x1080
    // screen and a 400x300 window give (760, 390).
    return QPoint((s.width() - v.width()) / 2, (s.height() - v.height()) / 2);
}

} // namespace

TEST(TablaMenuPrincipal, CadaTagUnaVezConSuDestino) {
    // The sorted tags must be exactly 0 to 22, each once. A duplicate or a gap fails the
    // comparison.
    QList<int> tags;
    for (const TEntradaMenu& e : TablaMenuPrincipal())
        tags << e.Tag;
    std::sort(tags.begin(), tags.end());
    QList<int> esperados;
    for (int t = 0; t <= 22; ++t)
        esperados << t;
    EXPECT_EQ(tags, esperados);
    // Past the last tag there is no entry, and a sender with no command gives -1.
    EXPECT_EQ(EntradaMenu(23), nullptr);
    EXPECT_EQ(TagDeRemitente(QStringLiteral("BotonSalir")), -1);
    // Two senders, one command.
    EXPECT_EQ(TagDeRemitente(QStringLiteral("BotonZentilo")), 1);
    EXPECT_EQ(TagDeRemitente(QStringLiteral("AccionZentiloAnual")), 1);
}

TEST(TablaMenuPrincipal, ReglasDeEscritorioYArrastre) {
    EXPECT_EQ(RutaDeFondoEscritorio(QStringLiteral("'file:///home/a%20b/x.png'\n")),
              QStringLiteral("/home/a b/x.png"));
    EXPECT_EQ(RutaDeFondoEscritorio(QStringLiteral("/tmp/y.jpg")), QStringLiteral("/tmp/y.jpg"));
    // Only the calendar's own picture gives way to the user's; a folder named Zentilo does not.
    EXPECT_EQ(
        FondoParaCalendario(DirUsuario + QStringLiteral("Zentilo.bmp"), QStringLiteral("/p.png")),
        QStringLiteral("/p.png"));
    EXPECT_EQ(FondoParaCalendario(QStringLiteral("/h/Zentilo/fondo.bmp"), QStringLiteral("/p.png")),
              QStringLiteral("/h/Zentilo/fondo.bmp"));
    EXPECT_EQ(FondoParaCalendario(QStringLiteral("/h/mar.png"), QStringLiteral("/p.png")),
              QStringLiteral("/h/mar.png"));
    // Steps of 4 and -8 pass as they are; 3, -5 and 6 give no step at all.
    for (auto [d, paso] : {std::pair{0, 0}, {4, 4}, {-8, -8}, {3, 0}, {-5, 0}, {6, 0}})
        EXPECT_EQ(PasoArrastre(d), paso) << d;
    // One notch up (120) goes back a month; one notch down (-120) goes forward.
    EXPECT_EQ(MesesPorRueda(120), -1);
    EXPECT_EQ(MesesPorRueda(-120), 1);
    EXPECT_EQ(MesesPorRueda(0), 0);
}

TEST(DespachadorPrincipal, CadaTagLlegaASuDestino) {
    Programa p;
    TFZentilo v({});
    Registro r;
    r.Instalar(v);
    PrepararEscritorio(v);

    // One row per sender: tags 17 and 19 are covered by their own tests below.
    const struct {
        const char* remitente;
        int tag;
        const char* pagina; // the page shown, or null
        const char* modulo; // the opener called, or null
    } casos[] = {
        {"ImagenDia", 0, "PDias", nullptr},
        {"BotonZentilo", 1, "PNota", "ZentiloAnual"},
        {"AccionZentiloAnual", 1, "PNota", "ZentiloAnual"},
        {"BotonAgenda", 2, "PNota", "Agenda"},
        {"BotonContrasenas", 3, "PNota", "Contras"},
        {"BotonNotas", 4, "PNota", "GestorNotas"},
        {"BotonCitas", 5, "PNota", "Citas"},
        {"BotonTareas", 6, "PNota", "Tareas"},
        {"BotonMinimo", 7, "PNota", "Minimo"},
        {"Reloj", 8, "PReloj", nullptr},
        {"EtiTemperatura", 9, "PClima", nullptr},
        {"BotonConfiguracion", 10, "PNota", "Configurar"},
        {"BotonMenu", 11, "PMenu", nullptr},
        {"BotonBackups", 12, "PNota", "Backup"},
        {"Luna", 13, "PLuna", nullptr},
        {"BotonBaseDatos", 14, "PNota", "BaseDatos"},
        {"BotonFondo", 15, "PNota", "FondoPantalla"},
        {"BotonUSB", 16, "PNota", "PenDrive"},
        {"BotonAcerca", 18, "PAcerca", nullptr},
        {"BotonConta", 20, "PNota", "Contabilidad"},
        {"AccionEnviarCorreo", 21, "PNota", "EnvioNotaCorreo"},
        {"Mensual", 22, "PNota", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.remitente);
        // Each case starts from the note page, so the page and back-button checks reflect only
        // this sender.
        v.BotonVolverANotaClick();
        r.Abiertos.clear();
        prueba::ConstruirPaginas(&v);
        QObject* o = v.findChild<QObject*>(QLatin1String(c.remitente));
        ASSERT_NE(o, nullptr);
        // The sender's Tag property must agree with the table.
        EXPECT_EQ(o->property("Tag").toInt(), c.tag);
        Activar(v, QLatin1String(c.remitente));
        EXPECT_EQ(PaginaActual(v), QLatin1String(c.pagina));
        // Exactly one opener ran, or none for the senders that only change page.
        EXPECT_EQ(r.Abiertos, c.modulo ? QStringList{QLatin1String(c.modulo)} : QStringList{});
        // The appointments recorder left the marker here; its absence shows the window reloaded
        // the month's events.
        EXPECT_FALSE(v.findChild<TVDRMes*>(QStringLiteral("Mensual"))
                         ->EventosEspeciales.Lista.contains(kMarca));
        // A page other than the note offers the way back.
        EXPECT_EQ(Visible(v, "BotonVolverANota"), QLatin1String(c.pagina) != "PNota");
    }
    // With PrepararEscritorio's preconditions met, no command shows any message.
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty()) << p.prompter->Mostrados.join('|').toStdString();
    EXPECT_FALSE(Terminando);

    // The about page shows both arrows; each arrow goes back its own way.
    Activar(v, QStringLiteral("BotonAcerca"));
    EXPECT_TRUE(Visible(v, "BtnVolverHerramientas"));
    // The tools arrow returns to the menu page and hides itself, leaving the arrow back to the
    // note.
    Activar(v, QStringLiteral("BtnVolverHerramientas"));
    EXPECT_EQ(PaginaActual(v), QStringLiteral("PMenu"));
    EXPECT_FALSE(Visible(v, "BtnVolverHerramientas"));
    EXPECT_TRUE(Visible(v, "BotonVolverANota"));
    Activar(v, QStringLiteral("BotonVolverANota"));
    EXPECT_EQ(PaginaActual(v), QStringLiteral("PNota"));
    EXPECT_FALSE(Visible(v, "BotonVolverANota"));
}

TEST(DespachadorPrincipal, ModuloSinAbridorDiceQueNoEstaDisponible) {
    Programa p;
    TFZentilo v({});
    // A default-constructed opener set leaves every module without an opener.
    v.Abridores = TAbridorModulos();
    PrepararEscritorio(v);
    int avisos = 0;
    for (const TEntradaMenu& e : TablaMenuPrincipal()) {
        // Only entries that open a module are checked; pages, support, help and the month control
        // never use an opener.
        if (e.Destino == TDestino::Pagina || e.Destino == TDestino::Soporte ||
            e.Destino == TDestino::Ayuda || e.Destino == TDestino::Mes)
            continue;
        SCOPED_TRACE(e.Tag);
        p.prompter->Mostrados.clear();
        // The first sender of each entry stands for the whole entry.
        Activar(v, e.Nombres.first());
        EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgModuloNoDisponible});
        ++avisos;
    }
    // Fourteen module tags: 1 to 7, 10, 12, 14, 15, 16, 20 and 21.
    EXPECT_EQ(avisos, 14);
    // The reduced window that does not exist leaves the main one where it was.
    EXPECT_FALSE(Terminando);
    // The error log must name both the failure and the module (Agenda is among those tried).
    const QString log = LogErrores->Lineas().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("no disponible")) &&
                log.contains(QStringLiteral("Agenda")))
        << log.toStdString();
}

TEST(DespachadorPrincipal, UtilidadesAusentesYSinConexion) {
    Programa p;
    ConfigUsuario.TXInicio.WebSoporte = QStringLiteral("https://soporte.zentilo.example");
    TFZentilo v({});
    Registro r;
    r.Instalar(v);
    // Offline, with no desktop picture, and with no Backup or Soporte file written, each of the
    // four commands fails its own precondition.
    v.ComprobarConexion = [] { return false; };
    v.FondoEscritorio = [] { return QString(); };
    Activar(v, QStringLiteral("BotonBackups"));
    Activar(v, QStringLiteral("BotonSoporte"));
    Activar(v, QStringLiteral("BotonFondo"));
    Activar(v, QStringLiteral("AccionEnviarCorreo"));
    const QStringList& m = p.prompter->Mostrados;
    // Messages arrive in the order the commands were given.
    ASSERT_EQ(m.size(), 4) << m.join('|').toStdString();
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se encuentra la utilidad Backup.exe")));
    EXPECT_TRUE(m[1].startsWith(QStringLiteral("No se encuentra la utilidad Soporte.exe")));
    for (int i : {0, 1}) {
        // Both utility messages break lines with CR LF and point to the support web address set
        // above.
        EXPECT_TRUE(m[i].contains(QStringLiteral("\r\n")));
        EXPECT_TRUE(m[i].contains(QStringLiteral("https://soporte.zentilo.example")));
    }
    EXPECT_EQ(m[2],
              QStringLiteral("No existe definido ningún Fondo de Escritorio o este no se\r\n"
                             "encuentra en su ubicación. Defina previamente un fondo desde\r\n"
                             "el escritorio."));
    EXPECT_EQ(m[3], QStringLiteral("No existe conexión a Internet."));
    // No precondition held, so no opener ran.
    EXPECT_TRUE(r.Abiertos.isEmpty());
}

TEST(DespachadorPrincipal, FondoDelCalendarioPasaAlDelUsuario) {
    Programa p;
    TFZentilo v({});
    Registro r;
    r.Instalar(v);
    // The desktop shows the calendar's own picture: the user's picture is the one that counts.
    v.FondoEscritorio = [] { return DirUsuario + QStringLiteral("Zentilo.bmp"); };
    // The user's own picture is looked for in the data folder. While that file is missing the
    // command shows MsgSinFondo; once it is written, the opener runs.
    ConfigUsuario.TXFondo.Ubicacion = DirDatos + QStringLiteral("propio.png");
    Activar(v, QStringLiteral("BotonFondo"));
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgSinFondo});
    prueba::EscribirFichero(ConfigUsuario.TXFondo.Ubicacion, "png");
    Activar(v, QStringLiteral("BotonFondo"));
    EXPECT_EQ(r.Abiertos, QStringList{QStringLiteral("FondoPantalla")});
}

TEST(DespachadorPrincipal, SoporteCierraElLogYLoArranca) {
    Programa p;
    TFZentilo v({});
    const QString programa = DirPrograma + QStringLiteral("Soporte");
    // The script creates "<its own path>.marca", proving the command started it; it is made
    // executable first.
    prueba::EscribirFichero(programa, "#!/bin/sh\n: > \"$0.marca\"\n");
    QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner);
    Activar(v, QStringLiteral("BotonSoporte"));
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty());
    QElapsedTimer t;
    t.start();
    // The program runs apart from the test, so the marker is polled every 20 ms for up to 5 s.
    while (!QFile::exists(programa + QStringLiteral(".marca")) && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(programa + QStringLiteral(".marca")));
    // The run so far is on disk with its footer for Soporte to read; a new header follows.
    const QString disco = QString::fromUtf8(prueba::LeerFichero(DirUsuario + FicheroLog));
    EXPECT_TRUE(disco.contains(QStringLiteral("<<<< "))) << disco.toStdString();
    EXPECT_TRUE(LogErrores->Lineas().last().contains(QStringLiteral(">>>> ")));
}

TEST(DespachadorPrincipal, AyudaAbreElIndice) {
    Programa p;
    TFZentilo v({});
    QDir().mkpath(DirPrograma + QStringLiteral("Ayuda"));
    // The real help index from the source tree is copied into the program's Ayuda folder.
    QFile::copy(prueba::RaizFuentes() + QStringLiteral("/resources/Ayuda/Indice.htm"),
                DirPrograma + QStringLiteral("Ayuda/Indice.htm"));
    Activar(v, QStringLiteral("BotonAyuda"));
    ASSERT_NE(VentanaAyuda(), nullptr);
    EXPECT_TRUE(VentanaAyuda()->isVisible());
    // The help window is closed so that it does not outlast the test.
    VentanaAyuda()->close();
}

TEST(DespachadorPrincipal, AccionesRapidasAbrenElCalendarioAnual) {
    Programa p;
    TFZentilo v({});
    Registro r;
    r.Instalar(v);
    auto* mes = v.findChild<TVDRMes*>(QStringLiteral("Mensual"));
    const struct {
        const char* accion;
        int teclaF;
        TPaginaAnual pagina;
        int subPagina;
        const char* titulo;
        bool mueveMes;
        bool recargaFestivos;
    } casos[] = {
        {"AccionZentiloAnual", 1, TPaginaAnual::Anual, 0, "", true, false},
        {"AccionFestivos", 2, TPaginaAnual::Fechas, 0, "Fechas Señaladas", true, true},
        {"AccionAniversarios", 3, TPaginaAnual::Fechas, 1, "Fechas Señaladas", true, true},
        {"AccionCumpleanos", 4, TPaginaAnual::Fechas, 2, "Fechas Señaladas", true, true},
        {"AccionCaducidad", 5, TPaginaAnual::Fechas, 3, "Fechas Señaladas", true, true},
        {"AccionSumarFecha", 6, TPaginaAnual::Calculo, 1, "Calculo de fechas", true, true},
        {"AccionDiferenciaFechas", 7, TPaginaAnual::Calculo, 2, "Calculo de fechas", false, false},
        {"AccionPlazos", 8, TPaginaAnual::Calculo, 0, "Calculo de fechas", true, true},
    };
    TDateTime fecha = EncodeDate(2024, 1, 10);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.accion);
        // Each round resets the month to 1 June 2023 and removes the marker, so that moving and
        // reloading are judged per action.
        mes->SetFecha(EncodeDate(2023, 6, 1));
        mes->Festivos.Fijos.removeAll(kMarca);
        // The returned date grows by a day each round (11 January 2024 for the first), so a move
        // to an earlier round's date would fail.
        fecha += 1;
        r.FechaDevuelta = fecha;
        auto* a = v.findChild<QAction*>(QLatin1String(c.accion));
        ASSERT_NE(a, nullptr);
        // Shift plus F n: for example, teclaF 3 gives Shift+F3.
        EXPECT_EQ(a->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + c.teclaF - 1)));
        a->trigger();
        EXPECT_EQ(r.Abiertos.takeFirst(), QStringLiteral("ZentiloAnual"));
        EXPECT_EQ(r.UltimaPeticion.Pagina, c.pagina);
        EXPECT_EQ(r.UltimaPeticion.SubPagina, c.subPagina);
        EXPECT_EQ(r.UltimaPeticion.Titulo, QString::fromUtf8(c.titulo));
        // The year buttons are active only on the whole-year page.
        EXPECT_EQ(r.UltimaPeticion.BotonesAnyoActivos, c.pagina == TPaginaAnual::Anual);
        EXPECT_EQ(r.UltimaPeticion.Fecha, EncodeDate(2023, 6, 1));
        EXPECT_EQ(mes->Fecha(), c.mueveMes ? fecha : EncodeDate(2023, 6, 1));
        // Reloaded means the marker is gone. Only AccionDiferenciaFechas neither moves the month
        // nor reloads it.
        EXPECT_NE(mes->Festivos.Fijos.contains(kMarca), c.recargaFestivos);
    }
    // No date chosen (year 100 or before): the month stays.
    mes->SetFecha(EncodeDate(2023, 6, 1));
    r.FechaDevuelta = EncodeDate(100, 1, 1);
    Activar(v, QStringLiteral("BotonZentilo"));
    EXPECT_EQ(mes->Fecha(), EncodeDate(2023, 6, 1));
    r.Abiertos.clear();

    auto* menu = v.findChild<QMenu*>(QStringLiteral("MenuAccionesRapidas"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 10); // nine items and a separator
    Activar(v, QStringLiteral("AccionBusquedaSantoral"));
    EXPECT_EQ(r.Abiertos, QStringList{QStringLiteral("BusquedaSantoral")});
    EXPECT_FALSE(Terminando);
    // The exit item ends the program and asks the window to close.
    Activar(v, QStringLiteral("AccionSalir"));
    EXPECT_TRUE(Terminando);
    EXPECT_TRUE(v.CierrePedido());
}

TEST(DespachadorPrincipal, VentanaReducida) {
    Programa p;
    TFZentilo v({});
    Registro r;
    r.Instalar(v);
    // The window is shown and moved away from the centre, so both the hiding and the centring
    // afterwards can be seen.
    v.show();
    v.move(10, 20);
    Activar(v, QStringLiteral("BotonMinimo"));
    // Hidden while the reduced window shows (no corner of it left on the screen), then shown
    // again, centred.
    EXPECT_FALSE(r.VisibleDuranteReducida);
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.pos(), Centro(v));
    EXPECT_FALSE(r.EventosDuranteReducida);
    EXPECT_TRUE(v.EventosNotaActivos);
    EXPECT_FALSE(Terminando);
    r.CerrarDesdeReducida = true;
    // The second run returns true from the reduced window, which ends the program.
    Activar(v, QStringLiteral("BotonMinimo"));
    EXPECT_TRUE(Terminando);
    EXPECT_TRUE(v.CierrePedido());
}

TEST(DespachadorPrincipal, ClicEnElMesFueraDeLosDiasSoloVuelveALaNota) {
    Programa p;
    TFZentilo v({});
    v.show();
    auto* mes = v.findChild<TVDRMes*>(QStringLiteral("Mensual"));
    mes->SetFecha(EncodeDate(2024, 5, 15));
    Activar(v, QStringLiteral("Luna"));
    ASSERT_EQ(PaginaActual(v), QStringLiteral("PLuna"));
    // A click at the top middle of the month control lands outside the day cells. No day is picked
    // and the date stays, yet the panel goes back to the note.
    Clic(mes, QPoint(mes->width() / 2, 2));
    EXPECT_FALSE(mes->DiaPulsado);
    EXPECT_EQ(mes->Fecha(), EncodeDate(2024, 5, 15));
    EXPECT_EQ(PaginaActual(v), QStringLiteral("PNota"));
    EXPECT_FALSE(Visible(v, "BotonVolverANota"));
}

TEST(DespachadorPrincipal, RuedaSobreElMesCambiaDeMes) {
    Programa p;
    TFZentilo v({});
    auto* mes = v.findChild<TVDRMes*>(QStringLiteral("Mensual"));
    mes->SetFecha(EncodeDate(2024, 3, 31));
    // Sends a vertical wheel turn of y to the month control and reports whether the control
    // accepted it.
    const auto rueda = [&](int y) {
        const QPointF punto(5, 5);
        QWheelEvent e(punto, mes->mapToGlobal(punto), QPoint(), QPoint(0, y), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(mes, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(rueda(-120)); // down: forward
    // 31 March plus one month is clamped to 30 April.
    EXPECT_EQ(mes->Fecha(), EncodeDate(2024, 4, 30));
    EXPECT_TRUE(rueda(120)); // up: back
    rueda(120);
    // Two notches back from 30 April: 30 March, then 29 February, clamped in the leap year 2024.
    EXPECT_EQ(mes->Fecha(), EncodeDate(2024, 2, 29));
}

TEST(DespachadorPrincipal, ArrastrarElFondoMueveDeCuatroEnCuatro) {
    Programa p;
    TFZentilo v({});
    EXPECT_TRUE(v.windowFlags() & Qt::FramelessWindowHint);
    auto* fondo = v.findChild<QWidget*>(QStringLiteral("ImagenFondo"));
    v.move(100, 100);
    const auto raton = [&](QEvent::Type tipo, QPoint punto, Qt::MouseButtons botones) {
        QMouseEvent e(tipo, punto, fondo->mapToGlobal(punto),
                      tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, botones,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(fondo, &e);
    };
    // Measured from the pressed point, (58,53) is 8 right and 3 down, so only the 8 moves the
    // window, to (108,100). (46,42) is (-4,-8), which gives (104,92). (51,49) is (1,-1), which
    // gives no step.
    raton(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
    raton(QEvent::MouseMove, QPoint(58, 53), Qt::LeftButton);
    EXPECT_EQ(v.pos(), QPoint(108, 100));
    raton(QEvent::MouseMove, QPoint(46, 42), Qt::LeftButton);
    EXPECT_EQ(v.pos(), QPoint(104, 92));
    raton(QEvent::MouseMove, QPoint(51, 49), Qt::LeftButton);
    EXPECT_EQ(v.pos(), QPoint(104, 92));
    raton(QEvent::MouseButtonRelease, QPoint(51, 49), Qt::NoButton);
    // After the release, moves no longer drag the window.
    raton(QEvent::MouseMove, QPoint(62, 62), Qt::LeftButton);
    EXPECT_EQ(v.pos(), QPoint(104, 92));
}

TEST(Bandeja, SinBandejaMinimizaYVuelveSinPassword) {
    Programa p;
    TFZentilo v({});
    v.MostrarInicial();
    v.move(40, 60);
    // With no tray on this desktop, minimising leaves the window minimised and remembers where it
    // was.
    v.findChild<QAbstractButton*>(QStringLiteral("BotonMinimizar"))->click();
    EXPECT_TRUE(v.isMinimized());
    EXPECT_EQ(v.PosicionAntesBandeja, QPoint(40, 60));
    v.move(3000, 3000);
    // No password is stored, so restoring asks nothing and puts the window back where it was.
    v.FRestoreFromTray();
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty());
    EXPECT_EQ(v.pos(), QPoint(40, 60));
    EXPECT_FALSE(Terminando);
    // No position kept: centred.
    v.PosicionAntesBandeja = QPoint(0, 0);
    v.FRestoreFromTray();
    EXPECT_EQ(v.pos(), Centro(v));
}

TEST(Bandeja, VolverPideElPassword) {
    const struct {
        const char* escrito; // null: cancelled
        bool termina;
    } casos[] = {{"secreta", false}, {"otra", true}, {nullptr, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito ? c.escrito : "(cancelado)");
        Programa p;
        TFZentilo v({});
        // Storing a password makes the restore ask for it.
        GrabarPasswordUsuario(*v.BasesDatos(), QStringLiteral("secreta"));
        v.PosicionAntesBandeja = QPoint(30, 50);
        // A null entry queues no answer, so the prompt is taken as cancelled.
        if (c.escrito)
            p.prompter->Textos << QLatin1String(c.escrito);
        v.FRestoreFromTray();
        ASSERT_FALSE(p.prompter->Mostrados.isEmpty());
        // The first thing shown is the password prompt, titled Zentilo.
        EXPECT_EQ(p.prompter->Mostrados.first(), QStringLiteral("Zentilo"));
        EXPECT_EQ(Terminando, c.termina);
        EXPECT_EQ(v.CierrePedido(), c.termina);
        if (!c.termina) {
            EXPECT_EQ(v.pos(), QPoint(30, 50));
        }
        // A wrong password, unlike a cancel, also shows MsgPasswordIncorrecto before the program
        // ends.
        if (c.escrito && c.termina) {
            EXPECT_TRUE(p.prompter->Mostrados.contains(MsgPasswordIncorrecto));
        }
    }
}
