/*
 * Routes clicks from the main window's buttons, actions, pictures and month control to a page of
 * the notes panel or to a module opened through the window's opener registry. The constructor
 * builds the quick-actions and saints context menus. ConectarRemitentes then stamps each sender
 * named in the main-menu table with its tag and connects it to MenuPrincipalBotones. That method
 * reads the tag back, looks up its table entry and switches on the destination. eventFilter turns
 * context-menu events on two widgets, and left releases on tagged widgets that have no click
 * signal, into the same dispatch.
 */
#include "Despachador.h"

#include "PosicionVentana.h"
#include "UZentilo.h"

#include "PaginaDiferida.h"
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
#include <QMenu>
#include <QMouseEvent>

namespace {

// Property name written by ConectarRemitentes and read by MenuPrincipalBotones and eventFilter; an
// object without this property is ignored by both.
const char* const kTag = "Tag";

} // namespace

TDespachador::TDespachador(TFZentilo& ventana, Ui::TFZentilo& formulario)
    : v_(ventana), ui(&formulario) {
    // Both menus are parented to the window, so Qt deletes them with it.
    MenuAccionesRapidas = new QMenu(&v_);
    MenuAccionesRapidas->setObjectName(QStringLiteral("MenuAccionesRapidas"));
    for (const TAccionRapida& a : AccionesRapidas()) {
        // The exit item is set apart from the items before it by a separator.
        if (a.Salir)
            MenuAccionesRapidas->addSeparator();
        QAction* accion = MenuAccionesRapidas->addAction(a.Titulo);
        accion->setObjectName(a.Nombre);
        if (a.TeclaF > 0) {
            // TeclaF counts from 1, so TeclaF 3 gives Key_F1 + 2, that is Shift+F3; zero or
            // negative means no shortcut.
            accion->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + a.TeclaF - 1)));
            accion->setShortcutContext(Qt::WindowShortcut);
            // The shortcuts work with the menu closed.
            v_.addAction(accion);
        }
        // Items with a tag are wired with the other senders below.
        if (a.Tag < 0)
            connect(accion, &QAction::triggered, this, [this, a] { AccionRapida(a); });
    }

    MenuSantoral = new QMenu(&v_);
    MenuSantoral->setObjectName(QStringLiteral("MenuSantoral"));
    QAction* santoral = MenuSantoral->addAction(QStringLiteral("Busqueda en Santoral"));
    santoral->setObjectName(QStringLiteral("AccionBusquedaSantoral"));
    connect(santoral, &QAction::triggered, this,
            [this] { AbrirModulo(TModulo::BusquedaSantoral); });

    // findChild searches recursively, so this first pass wires every listed sender that already
    // exists anywhere under the window.
    ConectarRemitentes(&v_);
    // The senders of a page come with its form.
    for (TPaginaDiferida* p : v_.findChildren<TPaginaDiferida*>())
        if (!p->Construida())
            connect(p, &TPaginaDiferida::FormularioCreado, this,
                    [this, p] { ConectarRemitentes(p); });
    connect(ui->BotonVolverANota, &QAbstractButton::clicked, this,
            &TDespachador::BotonVolverANotaClick);
    connect(ui->BtnVolverHerramientas, &QAbstractButton::clicked, this,
            &TDespachador::BtnVolverHerramientasClick);
    // These two widgets get only their context menus from eventFilter; they are not click senders.
    ui->ImagenFondo->installEventFilter(this);
    ui->SantoDia->installEventFilter(this);
}

void TDespachador::ConectarRemitentes(QObject* raiz) {
    // An entry may list several object names, and a name not found under raiz is skipped, so one
    // pass per root wires only what that root holds.
    for (const TEntradaMenu& e : TablaMenuPrincipal()) {
        for (const QString& nombre : e.Nombres) {
            QObject* remitente = raiz->findChild<QObject*>(nombre);
            if (!remitente)
                continue;
            remitente->setProperty(kTag, e.Tag);
            // Buttons and actions have click signals; the month control has its own OnClick. Any
            // other object, such as a picture label, gets the event filter, which treats a left
            // release as its click.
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
}

void TDespachador::MenuPrincipalBotones(QObject* sender) {
    if (!sender)
        return;
    // A sender with no tag, or with a tag the table does not know, is ignored without a message.
    const QVariant tag = sender->property(kTag);
    const TEntradaMenu* e = tag.isValid() ? EntradaMenu(tag.toInt()) : nullptr;
    if (!e)
        return;
    switch (e->Destino) {
    case TDestino::Pagina:
        switch (e->Pagina) {
        case TPagina::Dias:
            // The page is shown even without databases or when filling it throws; the exception is
            // only logged.
            if (v_.BasesDatos()) {
                try {
                    ui->PDias->Mostrar(*v_.BasesDatos(), ui->Mensual->Fecha());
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
            v_.MostrarClima();
            MostrarPagina(ui->PClima);
            break;
        case TPagina::Menu:
            MostrarPagina(ui->PMenu);
            break;
        case TPagina::Acerca:
            MostrarPagina(ui->PAcerca);
            // From About, the tools button leads back to the menu page instead of the note.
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
        // A default-constructed request: the year calendar opens with no chosen page or date.
        TPeticionAnual peticion;
        AbrirAnual(peticion);
        break;
    }
    case TDestino::Citas:
        // Appointments are loaded whenever AbrirModulo returns true, which includes an opener that
        // threw and was logged.
        if (AbrirModulo(TModulo::Citas))
            v_.CargarCitasDiaCompleto();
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
        // A connection check set on the window takes precedence over the plain internet check.
        if (v_.ComprobarConexion ? v_.ComprobarConexion() : ConexionInternet())
            AbrirModulo(TModulo::EnvioNotaCorreo);
        else
            Prompter().Informar(MsgSinConexion, &v_);
        break;
    case TDestino::Mes:
        // The day is shown only when the click landed on a day cell; either way the panel returns
        // to the note.
        if (ui->Mensual->DiaPulsado)
            v_.MostrarDia(ui->Mensual->Fecha());
        BotonVolverANotaClick();
        break;
    }
}

void TDespachador::MostrarPagina(QWidget* pagina) {
    ui->PanelNotas->setCurrentWidget(pagina);
    // Every page reached this way offers the button back to the note; BotonVolverANotaClick hides
    // it again.
    ui->BotonVolverANota->show();
}

void TDespachador::BotonVolverANotaClick() {
    ui->PanelNotas->setCurrentWidget(ui->PNota);
    ui->BotonVolverANota->hide();
    ui->BtnVolverHerramientas->hide();
}

void TDespachador::BtnVolverHerramientasClick() {
    ui->PanelNotas->setCurrentWidget(ui->PMenu);
    ui->BtnVolverHerramientas->hide();
}

bool TDespachador::ModuloDisponible(TModulo modulo) {
    if (v_.Abridores.Disponible(modulo))
        return true;
    if (LogErrores)
        LogErrores->X(QStringLiteral("Módulo no disponible en esta versión: ") +
                      NombreModulo(modulo));
    Prompter().Informar(MsgModuloNoDisponible, &v_);
    return false;
}

bool TDespachador::AbrirModulo(TModulo modulo) {
    const std::function<void(QWidget*)>* abridor = v_.Abridores.Simple(modulo);
    // With no opener registered this returns false silently, since the short-circuit skips
    // ModuloDisponible and its message.
    if (!abridor || !ModuloDisponible(modulo))
        return false;
    try {
        (*abridor)(&v_);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo ") + NombreModulo(modulo) + QLatin1Char('.'));
    }
    return true;
}

void TDespachador::AbrirAnual(const TPeticionAnual& peticion) {
    // The dates opener is used only when the year-calendar module is absent. Holidays are reloaded
    // and the month repainted afterwards, even when the opener threw.
    if (peticion.Pagina == TPaginaAnual::Fechas && !v_.Abridores.ZentiloAnual &&
        v_.Abridores.Fechas) {
        try {
            v_.Abridores.Fechas(&v_, peticion.SubPagina);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo fechas señaladas."));
        }
        // The holidays may have changed.
        v_.CargarFestivos();
        ui->Mensual->Refrescar();
        return;
    }
    if (!ModuloDisponible(TModulo::ZentiloAnual))
        return;
    TPeticionAnual p = peticion;
    // The calendar opens on the month control's current date.
    p.Fecha = ui->Mensual->Fecha();
    // Stays 0 when the opener throws; FechaAnualElegida decides whether the value counts as a
    // chosen date.
    TDateTime elegida = 0;
    try {
        elegida = v_.Abridores.ZentiloAnual(&v_, p);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo Zentilo anual."));
    }
    if (!p.DevuelveFecha)
        return;
    if (FechaAnualElegida(elegida))
        ui->Mensual->SetFecha(elegida);
    // The day is shown again even when no date was chosen, for the unchanged month date.
    v_.MostrarDia(ui->Mensual->Fecha());
}

void TDespachador::AccionRapida(const TAccionRapida& accion) {
    if (accion.Salir) {
        v_.BotonSalirClick();
        return;
    }
    AbrirAnual(accion.Peticion);
    if (accion.Peticion.DevuelveFecha) {
        // The special dates may have changed in the year calendar.
        v_.CargarFestivos();
        ui->Mensual->Refrescar();
    }
}

void TDespachador::VentanaReducida() {
    if (!ModuloDisponible(TModulo::Minimo))
        return;
    // The day colour is read before hiding, and the pending note is saved, because the reduced
    // window takes over. Note events stay off until the main window returns.
    const TColor color = QColorAColor(ui->HoyDia->palette().color(QPalette::WindowText));
    v_.GuardarNotaPendiente();
    v_.EventosNotaActivos = false;
    // Hidden, not moved away: a window manager keeps part of a moved window on the screen.
    const bool visible = v_.isVisible();
    v_.hide();
    bool cerrarPrograma = false;
    try {
        cerrarPrograma = v_.Abridores.Minimo(&v_, color, ui->Mensual->Fecha());
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo la ventana reducida."));
    }
    // The reduced window asked to end the program, so Terminar runs instead of showing the main
    // window again.
    if (cerrarPrograma) {
        v_.Terminar(true);
        return;
    }
    CentrarVentana(v_);
    // A window that was hidden before, for example in the tray, stays hidden.
    if (visible)
        v_.show();
    v_.EventosNotaActivos = true;
}

void TDespachador::AbrirBackup() {
    // The Backup executable must sit in the program folder; otherwise the user is pointed to the
    // support site.
    if (QFileInfo(DirPrograma + QStringLiteral("Backup")).isFile())
        AbrirModulo(TModulo::Backup);
    else
        Prompter().Avisar(
            MsgUtilidadAusente(QStringLiteral("Backup"), ConfigUsuario.TXInicio.WebSoporte), &v_);
}

void TDespachador::AbrirSoporte() {
    const QString programa = DirPrograma + QStringLiteral("Soporte");
    if (!QFileInfo(programa).isFile()) {
        Prompter().Avisar(
            MsgUtilidadAusente(QStringLiteral("Soporte"), ConfigUsuario.TXInicio.WebSoporte), &v_);
        return;
    }
    // Soporte reads the log: it gets this run on disk, and what follows goes under a new header.
    if (LogErrores) {
        try {
            // Pie writes this run's log so Soporte can read it; a failure here is not registered,
            // since the log would be the place to register it.
            LogErrores->Pie();
        } catch (const std::exception&) {
            // The log stays in memory and is written at the end.
        }
    }
    EjecutarPrograma(programa, {}, false);
    if (LogErrores) {
        try {
            // A new header starts the log for what this run does after Soporte.
            LogErrores->Cabecera();
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo el log tras Soporte."));
        }
    }
}

QString TDespachador::FondoExistente() {
    // The window's own wallpaper hook, when set, takes precedence over reading the desktop
    // wallpaper.
    const QString escritorio = v_.FondoEscritorio ? v_.FondoEscritorio() : LeerFondoEscritorio();
    const QString ruta = FondoParaCalendario(escritorio, ConfigUsuario.TXFondo.Ubicacion);
    // Empty when no path comes out or the file does not exist.
    return !ruta.isEmpty() && QFileInfo(ruta).isFile() ? ruta : QString();
}

void TDespachador::AbrirFondo() {
    if (!FondoExistente().isEmpty())
        AbrirModulo(TModulo::FondoPantalla);
    else
        Prompter().Informar(MsgSinFondo, &v_);
}

void TDespachador::RefrescarFondo() {
    // Silent when skipped: it does not go through ModuloDisponible, so no not-available message
    // appears at start-up or on a day change.
    if (ModoPortable || !ConfigUsuario.TXFondo.Activado || !v_.Abridores.AplicarFondo)
        return;
    try {
        if (!FondoExistente().isEmpty())
            v_.Abridores.AplicarFondo(&v_);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Crear Fondo (3272)"));
    }
}

bool TDespachador::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (objeto == ui->ImagenFondo) {
        if (tipo == QEvent::ContextMenu) {
            // Returning true consumes the event, so no other context-menu handling runs on this
            // widget.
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
    // The pictures with a tag: a click is a left release over them.
    if (tipo == QEvent::MouseButtonRelease && objeto->property(kTag).isValid()) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        auto* w = qobject_cast<QWidget*>(objeto);
        if (raton->button() == Qt::LeftButton && w &&
            w->rect().contains(raton->position().toPoint())) {
            MenuPrincipalBotones(objeto);
            return true;
        }
    }
    // Every other event is passed on to the base filter.
    return QObject::eventFilter(objeto, evento);
}
