#include "InicioCierre.h"

#include "ArranqueRapido.h"
#include "Bandeja.h"
#include "ControladorNotaDia.h"
#include "Despachador.h"
#include "InicioConSistema.h"
#include "OfertaActualizacion.h"
#include "PosicionVentana.h"
#include "SelloCorreo.h"
#include "UAplicarConfiguracion.h"
#include "UBaseDatos.h"
#include "UFechasAviso.h"
#include "UInicio.h"
#include "UPaginaAcerca.h"
#include "UPaginaLuna.h"
#include "UPaginaMenu.h"
#include "UPaginaNota.h"
#include "UPaginaReloj.h"
#include "UPasswordUsuario.h"
#include "UZentilo.h"
#include "ui_UZentilo.h"

#include "prompter.h"
#include "recursos.h"
#include "vdralarma.h"
#include "vdrcarpetas.h"
#include "vdrfichero.h"
#include "vdrprocesos.h"
#include "vdrsistema.h"
#include "vdrweb.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {
// How long after the window is up the start-up worker begins.
constexpr int kPausaHiloInicioMs = 1000;
const QString ContextoInicioConSistema =
    QStringLiteral("Poniendo el inicio con el sistema en HiloInicio.");
} // namespace

TInicioCierre::TInicioCierre(TFZentilo& ventana, Ui::TFZentilo& formulario,
                             const QStringList& argumentos)
    : v_(ventana), ui(&formulario), argumentos_(argumentos) {
    std::tie(BD, apertura_) = TomarAperturaAdelantada();
    if (!apertura_) {
        BD = std::make_unique<TBasesDatos>();
        apertura_ = std::make_unique<TAperturaAdelantada>(*BD);
    }
}

TInicioCierre::~TInicioCierre() {
    DescartarFondoAdelantado();
}

void TInicioCierre::Finalizar() {
    cancelarInicio_ = true;
    for (QThread* hilo : {HiloCargaGraficos, HiloInicio}) {
        if (hilo) {
            hilo->wait();
            delete hilo;
        }
    }
    HiloCargaGraficos = HiloInicio = nullptr;
    Guardado(ContextoInicioConSistema, [] { EsperarInicioConSistema(); });
    if (BD) {
        try {
            BD->CerrarBDUS();
        } catch (...) {
        }
    }
}

void TInicioCierre::FormCreate() {
    // Parked off-screen until creation is over.
    const QSize pantalla = TamanoPantalla();
    v_.move(pantalla.width(), pantalla.height());
    // The background is decoded while the databases open; CompletarVentana draws it.
    AdelantarFondo(DirSkins, DirPrograma, ConfigUsuario.TXSkin);
    // The skin's style sheet goes on while the databases still open on other cores. Not when
    // the reduced window may come first: the main window's child, it would take the sheet.
    if (!ConfigUsuario.TXInicio.Reducido)
        AdelantarSkin(&v_, DirSkins, DirPrograma, ConfigUsuario.TXSkin);

    if (!AbrirDatos())
        return;

    if (ModoPortable)
        ui->PMenu->OcultarHerramientasDelEquipo();

    // The reminder lists (anniversaries, expiries, birthdays) and the wallpaper calendar,
    // skipped on a restart. The window is still parked off-screen, so the lists centre on
    // the screen instead.
    if (argumentos_.value(0) != ArgumentoReinicio) {
        MostrarAvisosInicio(BD->BDUS, nullptr, Date());
        v_.Despachador().RefrescarFondo();
    }
    v_.AlarmaDayChange = new TVDRAlarm(&v_);
    v_.AlarmaDayChange->OnDayChange = [this](QObject*) { v_.CambioDeDia(); };
    v_.AlarmaDayChange->SetActive(true);

    const bool inicioSistema = argumentos_.value(0) == ArgumentoInicioSistema;
    modo_ = DecidirModoInicio(inicioSistema, ConfigUsuario.TXInicio, v_.ExisteNota);
    if (modo_.Terminar) {
        CerrarInicio();
        Terminar(true);
        return;
    }
    v_.AvisoCitas.SetEnabled(ConfigUsuario.TXCitas.Avisar);
    if (modo_.CentrarBandeja)
        v_.PosicionAntesBandeja =
            QPoint((pantalla.width() - v_.width()) / 2, (pantalla.height() - v_.height()) / 2);
    // The reduced window first, when this build has it; else the full window shows.
    if (modo_.Reducido && v_.Abridores.Minimo) {
        CerrarInicio();
        const TColor colorDia = QColorAColor(ui->HoyDia->palette().color(QPalette::WindowText));
        bool cerrarPrograma = false;
        Guardado(QStringLiteral("Abriendo la ventana reducida."),
                 [&] { cerrarPrograma = v_.Abridores.Minimo(&v_, colorDia, Now()); });
        if (cerrarPrograma) {
            v_.move(pantalla.width(), pantalla.height());
            Terminar(true);
            return;
        }
    }
    if (modo_.PedirPassword && !Terminando)
        PedirPassword();
    if (Terminando) {
        // A wrong or cancelled password: no settings written, no backup.
        CerrarInicio();
        CerrarAplicacion();
        return;
    }
    CompletarVentana();
}

void TInicioCierre::CompletarVentana() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A fresh profile's entry is written and synced beside the window; Finalizar waits for it.
    Guardado(ContextoInicioConSistema, [] { AdelantarInicioConSistema(); });
    v_.ImgReloj = QList<QPixmap>(3);
    IniciarHiloCargaGraficos();
    try {
        const TBibliotecaRecursos vdrg(BibliotecaGraficos, DirPrograma);
        ui->EtiTemperatura->setPixmap(
            QPixmap::fromImage(vdrg.PNG(RecursoTemperatura(ConfigUsuario.TXClima.Grados))));
    } catch (const std::exception&) {
        // The weather label stays without a picture.
    }
    v_.EventosNotaActivos = false;
    Guardado(QStringLiteral("Borrando notas rápidas caducadas."),
             [&] { BD->NotasRapidas.BorrarNotasHasta(Date()); });
    AspectoMensual();
    ui->SantoDia->setVisible(ConfigUsuario.TXSantoral.Mostrar);
    QFont santo = ui->SantoDia->font();
    santo.setFamily(ui->Mensual->font().family());
    santo.setPointSize(ui->Mensual->font().pointSize());
    ui->SantoDia->setFont(santo);
    v_.CargarFestivos();
    // The shown month's, read on the examination's worker; a row written since has them read
    // again.
    TMarcasAdelantadas marcas = std::exchange(marcas_, {});
    if (marcas.Leidas && HuellaBDUS() == marcas.Huella &&
        RangoMarcasMes(marcas.Mes) == RangoMarcasMes(Date())) {
        v_.PonerFechasNotas(std::move(marcas.Marcas));
        // The other years' right after the window's first paint; a window that waits hidden
        // (tray, minimised) gets them a moment later.
        marcasDelMes_ = true;
        v_.installEventFilter(this);
        if (QWindow* w = v_.windowHandle())
            w->installEventFilter(this);
        QTimer::singleShot(kPausaHiloInicioMs, this, [this] { CompletarMarcas(); });
    } else {
        v_.CargarFechasNotas();
    }
    v_.CargarCitasDiaCompleto();
    v_.NotaDia().LimpiarNota();
    ui->PNota->MostrarBarraFormato(ConfigUsuario.TXNotas.MenuActivo);

    v_.NotaDia().AutoGuardar.SetEnabled(false);
    v_.EventosNotaActivos = false;
    ui->Mensual->SetFecha(Now());
    // The day panel counts its week as the month does from the first showing on.
    ui->Mensual->ComenzarDomingo = ConfigUsuario.TXZentilo.ComenzarDomingo;
    AplicarConfiguracion(&v_, v_.EventosNotaActivos,
                         [this] { v_.MostrarDia(ui->Mensual->Fecha()); });
    v_.EventosNotaActivos = true;
    v_.NotaDia().AutoGuardar.SetEnabled(true);

    Guardado(QStringLiteral("Cargando datos relój en HiloInicio."), [&] { CargarReloj(); });
    Guardado(QStringLiteral("Cargando datos luna en HiloInicio."),
             [&] { ui->PLuna->Mostrar(Date()); });
    Guardado(QStringLiteral("Cargando datos zentilo en HiloInicio."), [&] { OpcionesMensual(); });
    ui->PanelNotas->setCurrentWidget(ui->PNota);
    QApplication::restoreOverrideCursor();
    IniciarHiloInicio();
    CerrarInicio();
}

void TInicioCierre::AspectoMensual() {
    TVDRMes& m = *ui->Mensual;
    const TXSkin& skin = ConfigUsuario.TXSkin;
    QFont f = m.font();
    f.setFamily(skin.FontName);
    if (skin.FontSize > 0)
        f.setPointSize(skin.FontSize);
    m.setFont(f);
    m.ColorFuente = skin.FontColor;
    m.Flat = ConfigUsuario.TXZentilo.Flat;
    m.Festivos.ColorFestivos = skin.ColorFestivos;
    m.Eventos.ColorEventos = skin.ColorEventos;
    m.Eventos.Dibujar = skin.IndicadorEventos;
    m.Eventos.Borde = skin.BordeIndicador;
    m.Eventos.TipoIndicador = skin.TipoIndicador == 1 ? ieRectangular : ieCircular;
    m.EventosEspeciales.Dibujar = ConfigUsuario.TXCitas.MostrarEventos;
}

void TInicioCierre::OpcionesMensual() {
    TVDRMes& m = *ui->Mensual;
    const TXZentilo& z = ConfigUsuario.TXZentilo;
    m.Festivos.Sabados = z.Sabados;
    ui->HoyHoroscopo->setVisible(z.MostrarHoroscopo);
    m.ComenzarDomingo = z.ComenzarDomingo;
    m.MostrarSemanas = z.MostrarNumerosSemana;
    m.DibujarLineas = z.Malla;
    m.Transparent = z.Transparente;
    m.Festivos.ShowJuevesSanto = z.JuevesSanto;
    m.Festivos.ShowViernesSanto = z.ViernesSanto;
    m.Festivos.ShowLunesPascua = z.LunesDePascua;
    m.RecalcularDia();
    m.Refrescar();
    v_.NotaDia().ColorearHoyDia();
}

void TInicioCierre::CargarReloj() {
    const TXReloj& reloj = ConfigUsuario.TXReloj;
    ui->Reloj->setVisible(reloj.Mostrar);
    ui->Reloj->SetColor(reloj.ColorFondo);
    ui->Reloj->SetFontColor(reloj.ColorDigitos);
    // The clock ticks for the life of the window, hidden, in the tray or across midnight.
    ui->Reloj->SetActive(true);
    ui->Reloj->MostrarHora();
    ui->PReloj->Mostrar(reloj);
    relojCargado_ = true;
    std::optional<QList<TServidorHora>> servidores = std::exchange(servidores_, {});
    if (!servidores)
        servidores = LeerServidoresHora(BD->TSH);
    ui->PReloj->CargarServidores(*servidores);
}

namespace {

struct TGrupoGraficos {
    QList<QImage> TGraficosInicio::*lista;
    QList<int> numeros;
    const char* contexto;
};

// What the first window shows, decoded on the start-up worker.
const TGrupoGraficos GruposInicio[] = {
    {&TGraficosInicio::Botones,
     {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15,
      16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29},
     "Cargando imágenes de menú."},
    {&TGraficosInicio::Reloj, {50, 51, 52}, "Cargando bitmaps zentilo."},
    {&TGraficosInicio::Sueltas, {5116, 9532, 216, 17416, 4116}, "Cargando imágenes de Zentilo."},
};

// The lists for later windows, decoded when first asked for.
const TGrupoGraficos GruposListas[] = {
    {&TGraficosInicio::Rapidas16,
     {1916, 1116, 6216, 4016, 7916, 8016, 9216, 8816, 8916, 2816, 6016, 14316, 14016, 2716, 6616,
      17516, 17616, 17716, 17816},
     "Cargando imágenes de Notas Breves 16."},
    {&TGraficosInicio::Lista16,
     {7816,  2916,  7316,  6016,  216,   4716,  5216,  5616,  4316,  4416,  4516,  13216,
      13116, 13316, 13416, 12916, 12716, 13016, 12516, 12116, 7216,  14716, 14816, 15116,
      15016, 14916, 4616,  7516,  3816,  7716,  2616,  15316, 15416, 15516},
     "Cargando imágenes de Zentilo 16."},
    {&TGraficosInicio::Lista32,
     {16332, 4832, 5732, 16432, 5132, 16532, 2532, 2632},
     "Cargando imágenes de Zentilo 32."},
};

template <std::size_t N>
TGraficosInicio CargarGrupos(const QString& dirPrograma, const TGrupoGraficos (&grupos)[N]) {
    TGraficosInicio g;
    const TBibliotecaRecursos vdrg(BibliotecaGraficos, dirPrograma);
    if (!vdrg.Cargada())
        return g;
    for (const TGrupoGraficos& grupo : grupos) {
        QList<QImage>& lista = g.*grupo.lista;
        QStringList faltan;
        for (const int n : grupo.numeros) {
            QImage imagen;
            try {
                imagen = vdrg.PNG(n);
            } catch (const std::exception&) {
                faltan << QString::number(n);
            }
            lista << imagen;
        }
        if (!faltan.isEmpty())
            g.Fallos.append({QStringLiteral("No se encuentran las imágenes ") +
                                 faltan.join(QStringLiteral(", ")) + QStringLiteral(" en \"") +
                                 BibliotecaGraficos + QStringLiteral("\"."),
                             QString::fromUtf8(grupo.contexto)});
    }
    return g;
}

void RegistrarFallos(const TFallos& fallos) {
    for (const TFallo& f : fallos)
        if (LogErrores)
            LogErrores->X(std::runtime_error(f.Mensaje.toStdString()), f.Contexto);
}

QIcon IconoDeImagenes(const QList<QImage>& imagenes) {
    QIcon icono;
    const QIcon::Mode modos[] = {QIcon::Normal, QIcon::Active, QIcon::Selected};
    for (int i = 0; i < imagenes.size() && i < 3; ++i)
        if (!imagenes[i].isNull())
            icono.addPixmap(QPixmap::fromImage(imagenes[i]), modos[i]);
    return icono;
}

void PonerEnLista(QList<QPixmap>& lista, const QList<QImage>& imagenes) {
    for (int i = 0; i < lista.size() && i < imagenes.size(); ++i)
        if (!imagenes[i].isNull())
            lista[i] = QPixmap::fromImage(imagenes[i]);
}

} // namespace

TGraficosInicio CargarGraficosInicio(const QString& dirPrograma) {
    return CargarGrupos(dirPrograma, GruposInicio);
}

TGraficosInicio CargarListasGraficos(const QString& dirPrograma) {
    return CargarGrupos(dirPrograma, GruposListas);
}

const TListasGraficos& TInicioCierre::Listas() {
    if (!listas_) {
        const TGraficosInicio g = CargarListasGraficos(DirPrograma);
        RegistrarFallos(g.Fallos);
        listas_ = std::make_unique<TListasGraficos>();
        listas_->Rapidas16 = QList<QPixmap>(19);
        listas_->Lista16 = QList<QPixmap>(34);
        listas_->Lista32 = QList<QPixmap>(8);
        PonerEnLista(listas_->Rapidas16, g.Rapidas16);
        PonerEnLista(listas_->Lista16, g.Lista16);
        PonerEnLista(listas_->Lista32, g.Lista32);
    }
    return *listas_;
}

void TInicioCierre::IniciarHiloCargaGraficos() {
    const QString dirPrograma = DirPrograma;
    HiloCargaGraficos = QThread::create([this, dirPrograma] {
        const TGraficosInicio g = CargarGraficosInicio(dirPrograma);
        QMetaObject::invokeMethod(
            this, [this, g] { PonerGraficos(g); }, Qt::QueuedConnection);
    });
    HiloCargaGraficos->start();
}

void TInicioCierre::PonerGraficos(const TGraficosInicio& g) {
    RegistrarFallos(g.Fallos);
    QToolButton* const botones[] = {ui->BotonZentilo, ui->BotonAgenda, ui->BotonContrasenas,
                                    ui->BotonNotas,   ui->BotonCitas,  ui->BotonTareas,
                                    ui->BotonConta,   ui->BotonMinimo, ui->BotonMenu};
    for (int i = 0; i < 9 && i + 18 < g.Botones.size(); ++i) {
        const QIcon icono = IconoDeImagenes({g.Botones[i], g.Botones[i + 9], g.Botones[i + 18]});
        if (icono.isNull())
            continue;
        botones[i]->setIcon(icono);
        botones[i]->setIconSize(botones[i]->size());
    }
    PonerEnLista(v_.ImgReloj, g.Reloj);
    ui->PReloj->PonerImagenes(v_.ImgReloj);
    const QImage suelta[] = {g.Sueltas.value(0), g.Sueltas.value(1), g.Sueltas.value(2),
                             g.Sueltas.value(3), g.Sueltas.value(4)};
    if (!suelta[0].isNull())
        ui->USBIndicador->setPixmap(QPixmap::fromImage(suelta[0]));
    // The style's standard pictures stand in only for a bundle that failed: asking for one
    // loads every image plug-in installed.
    const auto poner = [](QLabel* etiqueta, const QImage& imagen, QStyle::StandardPixmap otra,
                          int lado) {
        etiqueta->setPixmap(imagen.isNull()
                                ? etiqueta->style()->standardIcon(otra).pixmap(lado, lado)
                                : QPixmap::fromImage(imagen));
    };
    poner(ui->ImagenDia, suelta[1], QStyle::SP_MessageBoxInformation, 32);
    poner(ui->IMGAutoguardar, suelta[4], QStyle::SP_DialogSaveButton, 16);
    if (!suelta[2].isNull())
        ui->BotonVolverANota->setIcon(QPixmap::fromImage(suelta[2]));
    if (!suelta[3].isNull())
        ui->BtnVolverHerramientas->setIcon(QPixmap::fromImage(suelta[3]));
}

TVDBDatabase::THuella TInicioCierre::HuellaBDUS() {
    try {
        return BD->BDUS.Huella();
    } catch (const std::exception&) {
        return {};
    }
}

bool TInicioCierre::AbrirDatos() {
    // Both opens began on workers when the window was created (ArranqueRapido.h).
    const std::unique_ptr<TAperturaAdelantada> apertura = std::move(apertura_);
    const auto sinBCA = [&] { apertura->SinBCA(); };
    const TDatosExistentes datos = apertura->Examinada();
    marcas_ = apertura->TomarMarcas();
    if (datos.Estado != TEstadoDatos::Actual && datos.Estado != TEstadoDatos::Nueva)
        sinBCA();
    if (datos.Estado == TEstadoDatos::Ilegible) {
        if (LogErrores)
            LogErrores->X(std::runtime_error(datos.Error.toStdString()),
                          QStringLiteral("Abriendo Data.db."));
        CerrarInicio();
        Prompter().MostrarError(MsgDataDBNoSeAbre(DirDatos, DirPrograma, datos.Error));
        Terminar(true);
        return false;
    }
    if (datos.Estado == TEstadoDatos::Anterior) {
        // Without the upgrade window the older data is left exactly as it is.
        VersionDatosAnterior = QString::number(datos.Version);
        CerrarInicio();
        const auto& traspaso = AbridoresModulos().Traspaso;
        if (!traspaso)
            Prompter().Avisar(MsgDatosAnteriores(datos.Version));
        else {
            traspasando_ = true;
            const bool completo = traspaso(nullptr);
            traspasando_ = false;
            if (completo)
                Prompter().Avisar(MsgBaseDatosActualizada);
        }
        CerrarAplicacion();
        return false;
    }
    if (datos.Estado == TEstadoDatos::Nueva) {
        Guardado(QStringLiteral("Creando Base de datos Data.db."), [&] { BD->CrearBaseDatos(); });
    }
    try {
        BD->AbrirBDUS();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo Data.db."));
        sinBCA();
        CerrarInicio();
        Prompter().MostrarError(
            MsgDataDBNoSeAbre(DirDatos, DirPrograma, QString::fromUtf8(e.what())));
        Terminar(true);
        return false;
    }
    Guardado(QStringLiteral("Abriendo Zentilo.cdb."), [&] {
        apertura->EsperarBCA();
        servidores_ = apertura->TomarServidores();
    });
    NotasBienvenida();
    Guardado(QStringLiteral("Leyendo la cuenta de correo."),
             [&] { BD->CargarCorreo(ConfigUsuario.TXCorreo); });
    if (!BD->HuellaPasswordsIlegibles.isEmpty())
        Guardado(QStringLiteral("Avisando de los passwords de correo ilegibles."),
                 [&] { AvisarPasswordsCorreo(); });
    Guardado(QStringLiteral("Buscando la nota de hoy."),
             [&] { v_.ExisteNota = BD->Notas.ExisteNotaFecha(Date()); });
    return true;
}

void TInicioCierre::NotasBienvenida() {
    if (ModoPortable)
        return;
    try {
        if (BD->PrimeraVez()) {
            // Both notes and the flag in one commit: the file is written once, not three times.
            TTransaccionVdr tr(BD->BDUS);
            BD->EscribirNotasBienvenida(DirPrograma, Date());
            tr.Commit();
        }
        BD->BUSUsuario.Close();
    } catch (const std::exception& e) {
        BD->BUSUsuario.Close();
        Registrar(e, QStringLiteral("Creando las notas de bienvenida."));
    }
}

void TInicioCierre::IniciarHiloInicio() {
    // The steps that touch controls run here; the worker only does the file work.
    if (ModoPortable) {
        try {
            ui->USBIndicador->move(v_.width() - 20, v_.height() - 22);
            ui->USBIndicador->show();
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando datos pendrive en HiloInicio."));
        }
    }
    ui->EtiTemperatura->setVisible(ConfigUsuario.TXClima.Activo && !ModoPortable);
    v_.Bandeja().PonerTextoBandeja(ui->Mensual->Fecha());
    Guardado(QStringLiteral("Cargando datos acerca de .. en HiloInicio."),
             [&] { ui->PAcerca->Mostrar(NombrePrograma, VersionPrograma); });
    const TXBackup backup = ConfigUsuario.TXBackup;
    const QString datos = DirDatos;
    const QStringList carpetasRestos{DirDatos, DirBackups, DirUsuario};
    const auto restosTraspaso = AbridoresModulos().RestosTraspaso;
    // Whatever this run's own file work renames from now on is not a leftover.
    const QDateTime arranque = QDateTime::currentDateTime();
    const TDateTime hoy = Date();
    // The update list is read on the worker; the offer is made here.
    const bool buscarActualizacion = ConfigUsuario.TXInicio.Actualizaciones && !ModoPortable;
    const QString lista =
        ConfigUsuario.TXInicio.WebSoporte + RutaActualizaciones + FicheroListaActualizaciones;
    trabajoInicio_ = [this, backup, datos, carpetasRestos, restosTraspaso, arranque, hoy,
                      buscarActualizacion, lista](const std::function<bool()>& conexion) {
        // What a killed run left goes before the update check, which may wait on the network.
        TFallos fallos = LimpiarRestosTemporales(carpetasRestos, arranque);
        if (restosTraspaso) {
            try {
                restosTraspaso(datos);
            } catch (const std::exception& e) {
                fallos.append({QString::fromUtf8(e.what()),
                               QStringLiteral("Borrando las copias de trabajo de la conversión de "
                                              "datos.")});
            }
        }
        try {
            if (buscarActualizacion && !cancelarInicio_ &&
                (conexion ? conexion() : ConexionInternet()) &&
                ListaOfreceActualizacion(LeerHtmlWeb(lista, &cancelarInicio_)))
                QMetaObject::invokeMethod(
                    this, [this] { v_.TimerActualiza->start(); }, Qt::QueuedConnection);
        } catch (const std::exception& e) {
            const QString texto = QString::fromUtf8(e.what());
            QMetaObject::invokeMethod(
                this,
                [texto] {
                    Registrar(QStringLiteral("Comprobando nuevas actualizaciones en HiloInicio."),
                              texto);
                },
                Qt::QueuedConnection);
        }
        if (!cancelarInicio_) {
            fallos += BorrarBackupsAntiguos(backup, hoy);
            fallos += BorrarTablasTemporales(datos);
        }
        if (fallos.isEmpty())
            return;
        QMetaObject::invokeMethod(
            this,
            [fallos] {
                for (const TFallo& f : fallos)
                    if (LogErrores)
                        LogErrores->X(std::runtime_error(f.Mensaje.toStdString()), f.Contexto);
            },
            Qt::QueuedConnection);
    };
    v_.TimerReloj.SetEnabled(true);
    v_.TimerClima.SetEnabled(true);
}

void TInicioCierre::LanzarHiloInicio() {
    if (!trabajoInicio_ || HiloInicio || Terminando || cancelarInicio_)
        return;
    HiloInicio = QThread::create([trabajo = std::move(trabajoInicio_),
                                  conexion = v_.ComprobarConexion] { trabajo(conexion); });
    trabajoInicio_ = nullptr;
    HiloInicio->start();
}

bool TInicioCierre::PedirPassword() {
    const TPasswordUsuario r = PedirPasswordUsuario(
        *BD, QStringLiteral("Zentilo"), QStringLiteral("Password incorrecto entrando a Zentilo."));
    Terminando = r != TPasswordUsuario::Satisfecho;
    return !Terminando;
}

void TInicioCierre::AvisarPasswordsCorreo() {
    // Said once for each set of passwords this user's key cannot open: a restored backup or a
    // copied Data.db brings them sealed with another key, which never travels with the data.
    const QString aviso = DirUsuario + FicheroAvisoCorreo;
    QFile f(aviso);
    if (f.open(QIODevice::ReadOnly) && f.read(256) == BD->HuellaPasswordsIlegibles)
        return;
    f.close();
    QString error;
    if (!GuardarFicheroAtomico(aviso, BD->HuellaPasswordsIlegibles, &error))
        Registrar(QStringLiteral("Avisando de los passwords de correo ilegibles."), error);
    Prompter().Avisar(MsgPasswordsCorreoIlegibles, &v_);
}

void TInicioCierre::MostrarInicial() {
    if (modo_.Bandeja && TBandeja::Disponible()) {
        // Still parked off-screen: a second later it goes to the tray.
        v_.TimerTray.SetEnabled(true);
    } else if (modo_.Bandeja) {
        // Without a tray the window waits minimised instead.
        v_.showMinimized();
    } else {
        v_.show();
    }
    // The update check loads the network libraries and the clean-up walks the backups: none
    // of it is needed for the window, whose first paint and first clicks go first.
    QTimer::singleShot(kPausaHiloInicioMs, this, [this] { LanzarHiloInicio(); });
}

bool TInicioCierre::eventFilter(QObject* objeto, QEvent* evento) {
    if (!marcasDelMes_)
        return false;
    if (objeto == &v_ && evento->type() == QEvent::Show) {
        if (QWindow* w = v_.windowHandle())
            w->installEventFilter(this);
    } else if (evento->type() == QEvent::Expose && v_.windowHandle() == objeto &&
               v_.windowHandle()->isExposed()) {
        // The window paints as its exposure is handled: what is queued now runs once drawn.
        QMetaObject::invokeMethod(
            this, [this] { CompletarMarcas(); }, Qt::QueuedConnection);
    }
    return false;
}

void TInicioCierre::CompletarMarcas() {
    if (!marcasDelMes_)
        return;
    marcasDelMes_ = false;
    v_.removeEventFilter(this);
    if (QWindow* w = v_.windowHandle())
        w->removeEventFilter(this);
    if (!Terminando)
        v_.CargarFechasNotas();
}

void TInicioCierre::Terminar(bool cerrar) {
    if (Terminando)
        return;
    // What was typed since the last auto-save goes to its note before the database closes.
    if (v_.NotaModificada())
        Guardado(QStringLiteral("Grabando Nota."), [&] { v_.GuardarNotaPendiente(); });
    Terminando = true;
    cancelarInicio_ = true;
    v_.PararTemporizadores();
    if (BD) {
        Guardado(QStringLiteral("Cerrando BCA al terminar"), [&] { BD->CerrarBCA(); });
        Guardado(QStringLiteral("Cerrando BUS al terminar"), [&] { BD->CerrarBDUS(); });
    }
    // Only a page filled from the settings speaks for them.
    if (relojCargado_)
        ConfigUsuario.TXReloj.SincroAuto = ui->PReloj->SincroAutomatica();
    Guardado(QStringLiteral("Escribiendo Configuración"), [&] { GrabarConfiguracion(); });
    // Nothing to back up while the upgrade builds Data.db, nor without one; and never beside
    // a Backup the user started, which is still writing its archive.
    if (!ModoPortable && !traspasando_ && QFileInfo::exists(DirDatos + FicheroBDUS) &&
        ProgramasEnEspera() == 0) {
        try {
            const std::optional<QStringList> argumentos = ArgumentosBackupSalida(
                ConfigUsuario.TXBackup, DirDatos, Date(), GetCurrentUserName());
            const QString programa = DirPrograma + QStringLiteral("Backup");
            if (argumentos && QFileInfo(programa).isFile()) {
                PrepararFicherosBackup();
                EjecutarPrograma(programa, *argumentos, false);
            }
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Realizando Backup salida"));
        }
    }
    if (cerrar)
        CerrarAplicacion();
}

void TInicioCierre::CerrarAplicacion() {
    cierrePedido_ = true;
    v_.hide();
    // Queued: also ends a loop that has not started yet when asked during creation.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
