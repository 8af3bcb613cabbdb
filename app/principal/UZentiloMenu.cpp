// The main window's dispatcher, its pages other than the note, moving and the tray.
#include "UZentilo.h"

#include "UBaseDatos.h"
#include "UPaginaDias.h"
#include "UPaginaLuna.h"
#include "UPaginaMenu.h"
#include "UPasswordUsuario.h"
#include "ui_UZentilo.h"

#include "prompter.h"
#include "vdrprocesos.h"
#include "vdrweb.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWheelEvent>

namespace {

// Name of the dynamic property in which each main-menu sender keeps its table tag;
// MenuPrincipalBotones and eventFilter read it back to find the entry.
const char* const kTag = "Tag";

// Size of the primary screen, or 800×600 when Qt reports none.
QSize Pantalla() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla ? pantalla->size() : QSize(800, 600);
}

// Off the screen: left = screen width, top = screen height.
void Aparcar(QWidget& w) {
    const QSize s = Pantalla();
    w.move(s.width(), s.height());
}

// Centres on the primary screen using integer halves: a 1920×1080 screen and a 400×300 window give
// (760, 390), and a window larger than the screen gets negative coordinates.
void Centrar(QWidget& w) {
    const QSize s = Pantalla();
    w.move((s.width() - w.width()) / 2, (s.height() - w.height()) / 2);
}

} // namespace

// Builds the quick-action and santoral popups, wires every sender the main-menu table names,
// installs the event filters and creates the tray icon; it reads ui's widgets, so the form must
// already be set up.
void TFZentilo::ConectarMenuPrincipal() {
    // With no frame there is no title bar to drag, so ArrastrarFondo moves the window when its
    // background picture is dragged.
    setWindowFlag(Qt::FramelessWindowHint);

    MenuAccionesRapidas = new QMenu(this);
    MenuAccionesRapidas->setObjectName(QStringLiteral("MenuAccionesRapidas"));
    for (const TAccionRapida& a : AccionesRapidas()) {
        if (a.Salir)
            MenuAccionesRapidas->addSeparator();
        QAction* accion = MenuAccionesRapidas->addAction(a.Titulo);
        accion->setObjectName(a.Nombre);
        if (a.TeclaF > 0) {
            // TeclaF n becomes Shift+Fn: TeclaF 3 gives Key_F1 + 2, that is Shift+F3, and zero or
            // less means no shortcut.
            accion->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + a.TeclaF - 1)));
            accion->setShortcutContext(Qt::WindowShortcut);
            // The shortcuts work with the menu closed.
            addAction(accion);
        }
        // Items with a tag are wired with the other senders below.
        if (a.Tag < 0)
            connect(accion, &QAction::triggered, this, [this, a] { AccionRapida(a); });
    }

    // Popped up by a right click on SantoDia (see eventFilter); its single item opens the santoral
    // search module.
    MenuSantoral = new QMenu(this);
    MenuSantoral->setObjectName(QStringLiteral("MenuSantoral"));
    QAction* santoral = MenuSantoral->addAction(QStringLiteral("Busqueda en Santoral"));
    santoral->setObjectName(QStringLiteral("AccionBusquedaSantoral"));
    connect(santoral, &QAction::triggered, this,
            [this] { AbrirModulo(TModulo::BusquedaSantoral); });

    // Each entry lists object names, and a name with no child here is skipped. The tag goes on the
    // object, then its kind picks the wiring: clicked for buttons, triggered for actions, OnClick
    // for the month calendar, and the event filter for anything else, where a left release counts
    // as a click.
    for (const TEntradaMenu& e : TablaMenuPrincipal()) {
        for (const QString& nombre : e.Nombres) {
            QObject* remitente = findChild<QObject*>(nombre);
            if (!remitente)
                continue;
            remitente->setProperty(kTag, e.Tag);
            if (auto* boton = qobject_cast<QAbstractButton*>(remitente))
                connect(boton, &QAbstractButton::clicked, this,
                        [this, boton] { MenuPrincipalBotones(boton); });
            else if (auto* accion = qobject_cast<QAction*>(remitente))
                connect(accion, &QAction::triggered, this,
                        [this, accion] { MenuPrincipalBotones(accion); });
            else if (remitente == ui->Mensual)
                connect(ui->Mensual, &TVDRMes::OnClick, this,
                        [this] { MenuPrincipalBotones(ui->Mensual); });
            else
                remitente->installEventFilter(this);
        }
    }
    connect(ui->BotonVolverANota, &QAbstractButton::clicked, this,
            &TFZentilo::BotonVolverANotaClick);
    connect(ui->BtnVolverHerramientas, &QAbstractButton::clicked, this,
            &TFZentilo::BtnVolverHerramientasClick);
    connect(ui->BotonMinimizar, &QAbstractButton::clicked, this, &TFZentilo::BotonMinimizarClick);
    ui->ImagenFondo->installEventFilter(this);
    ui->SantoDia->installEventFilter(this);
    ui->Mensual->installEventFilter(this);

    Tray = new QSystemTrayIcon(this);
    Tray->setObjectName(QStringLiteral("Tray"));
    Tray->setToolTip(NombrePrograma);
    // Falls back to a standard icon, since Qt shows no tray icon that has none.
    Tray->setIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                        : windowIcon());
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick)
            FRestoreFromTray();
    });
}

// Looks up the sender's tag in the main-menu table and acts on the entry's Destino; a sender
// without the property, or with a tag EntradaMenu doesn't know, does nothing.
void TFZentilo::MenuPrincipalBotones(QObject* sender) {
    if (!sender)
        return;
    const QVariant tag = sender->property(kTag);
    const TEntradaMenu* e = tag.isValid() ? EntradaMenu(tag.toInt()) : nullptr;
    if (!e)
        return;
    switch (e->Destino) {
    case TDestino::Pagina:
        switch (e->Pagina) {
        case TPagina::Dias:
            // Without a database the page is shown with whatever it last held; an exception while
            // filling it is logged, and the page still shows.
            if (BD) {
                try {
                    ui->PDias->Mostrar(*BD, ui->Mensual->Fecha());
                } catch (const std::exception& ex) {
                    Registrar(ex, QStringLiteral("Mostrando los días internacionales."));
                }
            }
            MostrarPagina(ui->PDias);
            break;
        case TPagina::Luna:
            ui->PLuna->Mostrar(ui->Mensual->Fecha());
            MostrarPagina(ui->PLuna);
            break;
        case TPagina::Reloj:
            MostrarPagina(ui->PReloj);
            break;
        case TPagina::Clima:
            MostrarClima();
            MostrarPagina(ui->PClima);
            break;
        case TPagina::Menu:
            MostrarPagina(ui->PMenu);
            break;
        case TPagina::Acerca:
            MostrarPagina(ui->PAcerca);
            // Only the about page also shows the button back to the tools page (PMenu); both back
            // buttons hide it again.
            ui->BtnVolverHerramientas->show();
            break;
        case TPagina::Nota:
            BotonVolverANotaClick();
            break;
        }
        break;
    case TDestino::Modulo:
        AbrirModulo(e->Modulo);
        break;
    case TDestino::AnualDesdeBoton: {
        TPeticionAnual peticion;
        AbrirAnual(peticion);
        break;
    }
    case TDestino::Citas:
        // The day's appointments are loaded only when AbrirModulo returns true, which it also does
        // when the opener threw.
        if (AbrirModulo(TModulo::Citas))
            CargarCitasDiaCompleto();
        break;
    case TDestino::Reducida:
        VentanaReducida();
        break;
    case TDestino::Backup:
        AbrirBackup();
        break;
    case TDestino::Fondo:
        AbrirFondo();
        break;
    case TDestino::Soporte:
        AbrirSoporte();
        break;
    case TDestino::Ayuda:
        // Our help is the program's own pages, opened on their index.
        MostrarAyuda(QStringLiteral("Indice.htm"));
        break;
    case TDestino::CorreoNota:
        // Same test as Conectado(): the injected check when set, otherwise ConexionInternet.
        if (ComprobarConexion ? ComprobarConexion() : ConexionInternet())
            AbrirModulo(TModulo::EnvioNotaCorreo);
        else
            Prompter().Informar(MsgSinConexion, this);
        break;
    case TDestino::Mes:
        // A click on the calendar: a pressed day is shown, and in every case the note page comes
        // back.
        if (ui->Mensual->DiaPulsado)
            MostrarDia(ui->Mensual->Fecha());
        BotonVolverANotaClick();
        break;
    }
}

void TFZentilo::MostrarPagina(QWidget* pagina) {
    ui->PanelNotas->setCurrentWidget(pagina);
    ui->BotonVolverANota->show();
}

void TFZentilo::BotonVolverANotaClick() {
    ui->PanelNotas->setCurrentWidget(ui->PNota);
    ui->BotonVolverANota->hide();
    ui->BtnVolverHerramientas->hide();
}

// BotonVolverANota stays visible, because PMenu is not the note page.
void TFZentilo::BtnVolverHerramientasClick() {
    ui->PanelNotas->setCurrentWidget(ui->PMenu);
    ui->BtnVolverHerramientas->hide();
}

bool TFZentilo::ModuloDisponible(TModulo modulo) {
    if (Abridores.Disponible(modulo))
        return true;
    if (LogErrores)
        LogErrores->X(QStringLiteral("Módulo no disponible en esta versión: ") +
                      NombreModulo(modulo));
    Prompter().Informar(MsgModuloNoDisponible, this);
    return false;
}

// Returns false with no message when no opener is registered for the module, false with a message
// when it is unavailable, and true once the opener has run, even if it threw.
bool TFZentilo::AbrirModulo(TModulo modulo) {
    const std::function<void(QWidget*)>* abridor = Abridores.Simple(modulo);
    if (!abridor || !ModuloDisponible(modulo))
        return false;
    try {
        (*abridor)(this);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo ") + NombreModulo(modulo) + QLatin1Char('.'));
    }
    return true;
}

void TFZentilo::AbrirAnual(const TPeticionAnual& peticion) {
    // With no year calendar but a special-dates opener, a Fechas request opens the dates window
    // straight away, and the month is repainted with the reloaded holidays.
    if (peticion.Pagina == TPaginaAnual::Fechas && !Abridores.ZentiloAnual && Abridores.Fechas) {
        try {
            Abridores.Fechas(this, peticion.SubPagina);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo fechas señaladas."));
        }
        // The holidays may have changed.
        CargarFestivos();
        ui->Mensual->Refrescar();
        return;
    }
    if (!ModuloDisponible(TModulo::ZentiloAnual))
        return;
    TPeticionAnual p = peticion;
    // The year calendar opens on the month calendar's date, whatever date the request carried.
    p.Fecha = ui->Mensual->Fecha();
    // Stays 0 when the opener throws; FechaAnualElegida decides whether the value is a real
    // choice.
    TDateTime elegida = 0;
    try {
        elegida = Abridores.ZentiloAnual(this, p);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo Zentilo anual."));
    }
    if (!p.DevuelveFecha)
        return;
    if (FechaAnualElegida(elegida))
        ui->Mensual->SetFecha(elegida);
    MostrarDia(ui->Mensual->Fecha());
}

void TFZentilo::AccionRapida(const TAccionRapida& accion) {
    if (accion.Salir) {
        BotonSalirClick();
        return;
    }
    AbrirAnual(accion.Peticion);
    if (accion.Peticion.DevuelveFecha) {
        // The special dates may have changed in the year calendar.
        CargarFestivos();
        ui->Mensual->Refrescar();
    }
}

// Swaps the main window for the modal reduced window. While it runs, the note is saved, note
// events are off and the main window is parked off-screen; afterwards the main window is centred
// with its events back on, or the program ends when the reduced window asks for that.
void TFZentilo::VentanaReducida() {
    if (!ModuloDisponible(TModulo::Minimo))
        return;
    const TColor color = QColorAColor(ui->HoyDia->palette().color(QPalette::WindowText));
    // Saved before the reduced window opens, since the program may end straight from it.
    GuardarNotaPendiente();
    EventosNotaActivos = false;
    Aparcar(*this);
    bool cerrarPrograma = false;
    try {
        cerrarPrograma = Abridores.Minimo(this, color, ui->Mensual->Fecha());
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo la ventana reducida."));
    }
    if (cerrarPrograma) {
        Terminar(true);
        return;
    }
    Centrar(*this);
    EventosNotaActivos = true;
}

void TFZentilo::AbrirBackup() {
    // DirPrograma is joined with no separator, so it has to end with one; without the Backup file
    // the warning names the support web.
    if (QFileInfo(DirPrograma + QStringLiteral("Backup")).isFile())
        AbrirModulo(TModulo::Backup);
    else
        Prompter().Avisar(
            MsgUtilidadAusente(QStringLiteral("Backup"), ConfigUsuario.TXInicio.WebSoporte), this);
}

void TFZentilo::AbrirSoporte() {
    const QString programa = DirPrograma + QStringLiteral("Soporte");
    if (!QFileInfo(programa).isFile()) {
        Prompter().Avisar(
            MsgUtilidadAusente(QStringLiteral("Soporte"), ConfigUsuario.TXInicio.WebSoporte), this);
        return;
    }
    // Soporte reads the log: it gets this run on disk, and what follows goes under a new header.
    if (LogErrores) {
        try {
            LogErrores->Pie();
        } catch (const std::exception&) {
            // The log stays in memory and is written at the end.
        }
    }
    EjecutarPrograma(programa, {}, false);
    if (LogErrores) {
        try {
            LogErrores->Cabecera();
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo el log tras Soporte."));
        }
    }
}

// Path of the calendar's background, built from the desktop wallpaper (the injected
// FondoEscritorio, else LeerFondoEscritorio) and the configured location; empty when that path is
// empty or names no existing file.
QString TFZentilo::FondoExistente() {
    const QString escritorio = FondoEscritorio ? FondoEscritorio() : LeerFondoEscritorio();
    const QString ruta = FondoParaCalendario(escritorio, ConfigUsuario.TXFondo.Ubicacion);
    return !ruta.isEmpty() && QFileInfo(ruta).isFile() ? ruta : QString();
}

void TFZentilo::AbrirFondo() {
    if (!FondoExistente().isEmpty())
        AbrirModulo(TModulo::FondoPantalla);
    else
        Prompter().Informar(MsgSinFondo, this);
}

void TFZentilo::RefrescarFondo() {
    if (ModoPortable || !ConfigUsuario.TXFondo.Activado || !Abridores.AplicarFondo)
        return;
    try {
        if (!FondoExistente().isEmpty())
            Abridores.AplicarFondo(this);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Crear Fondo (3272)"));
    }
}

void TFZentilo::BotonMinimizarClick() {
    if (!BandejaDisponible()) {
        // Without a tray the window would have no way back: an ordinary minimise.
        PosicionAntesBandeja = pos();
        showMinimized();
        return;
    }
    EnviarABandeja();
}

// Parks the window off-screen instead of hiding it, then shows the tray icon.
void TFZentilo::MostrarEnBandeja() {
    Aparcar(*this);
    if (Tray)
        Tray->show();
}

// Brings the window back from the tray: the icon is hidden and the window shown, then the user
// password is asked when there is a database; any answer but Satisfecho ends the program.
void TFZentilo::FRestoreFromTray() {
    enBandeja_ = false;
    if (Tray)
        Tray->hide();
    showNormal();
    const TPasswordUsuario r =
        BD ? PedirPasswordUsuario(*BD, QStringLiteral("Zentilo")) : TPasswordUsuario::Satisfecho;
    if (r != TPasswordUsuario::Satisfecho) {
        Terminar(true);
        return;
    }
    // (0, 0) counts as no saved position, so a window saved exactly there comes back centred.
    if (PosicionAntesBandeja == QPoint(0, 0))
        Centrar(*this);
    else
        move(PosicionAntesBandeja);
    raise();
    activateWindow();
}

// Moves the frameless window by dragging its background. puntoArrastre_ holds the press point in
// the picture's coordinates, with (-1, -1) meaning no drag. It is not updated on moves: the
// picture moves with the window, so each offset is measured from the same spot under the cursor.
void TFZentilo::ArrastrarFondo(QEvent* evento) {
    auto* raton = static_cast<QMouseEvent*>(evento);
    const QPoint punto = raton->position().toPoint();
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
        // Only the left button starts a drag; a release of any button ends it.
        if (raton->button() == Qt::LeftButton)
            puntoArrastre_ = punto;
        break;
    case QEvent::MouseButtonRelease:
        puntoArrastre_ = QPoint(-1, -1);
        break;
    case QEvent::MouseMove:
        if ((raton->buttons() & Qt::LeftButton) && puntoArrastre_ != QPoint(-1, -1)) {
            // PasoArrastre turns each axis's offset into the step taken; a null step leaves the
            // window where it is.
            const QPoint paso(PasoArrastre(punto.x() - puntoArrastre_.x()),
                              PasoArrastre(punto.y() - puntoArrastre_.y()));
            if (!paso.isNull())
                move(pos() + paso);
        }
        break;
    default:
        break;
    }
}

bool TFZentilo::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (objeto == ui->ImagenFondo) {
        if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease ||
            tipo == QEvent::MouseMove)
            ArrastrarFondo(evento);
        else if (tipo == QEvent::ContextMenu) {
            // A right click opens the quick actions at the cursor and is consumed.
            MenuAccionesRapidas->popup(static_cast<QContextMenuEvent*>(evento)->globalPos());
            return true;
        }
        return false;
    }
    if (objeto == ui->SantoDia) {
        if (tipo == QEvent::ContextMenu) {
            MenuSantoral->popup(static_cast<QContextMenuEvent*>(evento)->globalPos());
            return true;
        }
        return false;
    }
    if (objeto == ui->Mensual) {
        if (tipo == QEvent::Wheel) {
            // MesesPorRueda turns the wheel's vertical angle into whole months; when it gives
            // zero, the event goes on to the calendar.
            const int meses = MesesPorRueda(static_cast<QWheelEvent*>(evento)->angleDelta().y());
            if (meses != 0) {
                // Only the month shown moves; the note stays on its own date.
                ui->Mensual->SetFecha(TVDRMesModelo::DesplazarMeses(ui->Mensual->Fecha(), meses));
                return true;
            }
        }
        return false;
    }
    // The pictures with a tag: a click is a left release over them.
    if (tipo == QEvent::MouseButtonRelease && objeto->property(kTag).isValid()) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        auto* w = qobject_cast<QWidget*>(objeto);
        // A release outside the picture's rectangle is no click, and the event then goes to the
        // base filter.
        if (raton->button() == Qt::LeftButton && w &&
            w->rect().contains(raton->position().toPoint())) {
            MenuPrincipalBotones(objeto);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
