#include "recorrido_ventanas.h"

#include "AlmacenContras.h"
#include "AlmacenFechas.h"
#include "AlmacenNotas.h"
#include "AvisosCitas.h"
#include "DatosGrandes.h"
#include "DocumentoNotas.h"
#include "FondoEscritorio.h"
#include "ListaCorreo.h"
#include "ModeloContras.h"
#include "Modulos.h"
#include "MostrarControl.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "controles_prueba.h"
#include "entorno.h"
#include "esperar.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "servidor_guion.h"
#include "vdrbsf.h"
#include "vdrfecha.h"

#ifdef ZENTILO_CON_zsoporte
#include "ConstantesSoporte.h"
#include "USoporte.h"
#endif
#ifdef ZENTILO_CON_zactualizacion
#include "UUpdateForm.h"
#endif

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>

namespace prueba {

namespace {

// One window of a stop and the names worked in it, in order: an action triggered, a button
// clicked, or a page or control brought to the front. When a window follows, the last name
// opens it.
struct TTramo {
    QString ventana;
    QStringList pasos = {};
};

// One stop: what is clicked in the main window (a button, picture or menu item) and the chain
// of windows it opens (none: a page of the main window). The last window is the one handed
// over (after the first, which is handed over as it opens). luego is a window the last window's
// opening name opens once that window has closed, handed over too.
struct TParada {
    const char* remitente;
    QList<TTramo> tramos = {};
    const char* luego = nullptr;
};

// The appointments reminder: no control opens it, the main window's timer does.
constexpr const char* kAvisoCitas = "AvisoCitas";

// The files a stop hands to the file and folder dialogs, by name ("<foto.jpg" in its steps).
QString& CarpetaFicheros() {
    static QString carpeta;
    return carpeta;
}

// Small but of every kind: full grids and lists, long names, years of entries.
constexpr TTamanoDatos kTamano{
    .Anyos = 2, .Contactos = 60, .Citas = 300, .Apuntes = 400, .Tareas = 40};

// Does what a name of a stop's steps says; false when the window has nothing of that name.
bool Paso(QWidget* ventana, const QString& nombre) {
    // "Lista=Texto": the row of that text in the item view named Lista, chosen as a click does.
    if (const int igual = nombre.indexOf(QLatin1Char('=')); igual > 0) {
        auto* vista = ventana->findChild<QAbstractItemView*>(nombre.left(igual));
        if (!vista || !vista->model())
            return false;
        const QModelIndexList filas =
            vista->model()->match(vista->model()->index(0, 0), Qt::DisplayRole,
                                  nombre.mid(igual + 1), 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (filas.isEmpty())
            return false;
        vista->setCurrentIndex(filas.first());
        return true;
    }
    // "<fichero": the next file or folder dialog is answered with that file of the walk's own.
    if (nombre.startsWith(QLatin1Char('<'))) {
        auto* guion = dynamic_cast<TPrompterGuion*>(&Prompter());
        if (!guion)
            return false;
        guion->Textos << CarpetaFicheros() + QLatin1Char('/') + nombre.mid(1);
        return true;
    }
    // "Campo:Texto": the text typed into the line edit named Campo, in place of what it held.
    if (const int dos = nombre.indexOf(QLatin1Char(':')); dos > 0) {
        auto* campo = ventana->findChild<QLineEdit*>(nombre.left(dos));
        if (!campo)
            return false;
        campo->clear();
        Teclear(campo, nombre.mid(dos + 1));
        return true;
    }
    if (auto* a = ventana->findChild<QAction*>(nombre)) {
        a->trigger();
        return true;
    }
    if (auto* b = ventana->findChild<QAbstractButton*>(nombre)) {
        b->click();
        return true;
    }
    if (auto* c = ventana->findChild<QWidget*>(nombre)) {
        MostrarControl(c);
        return true;
    }
    return false;
}

// The window as it is, then each page of each of its tab widgets that can be brought forward.
void Vistas(const QString& nombre, QWidget* ventana, const TAlVerVentana& alVer) {
    Asentar();
    alVer(nombre, ventana);
    for (QTabWidget* t : ventana->findChildren<QTabWidget*>()) {
        const int antes = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == antes && t->isVisible())
                continue;
            MostrarControl(t->widget(i));
            Asentar();
            if (t->widget(i)->isVisible())
                alVer(nombre + QLatin1Char('/') + t->widget(i)->objectName(), ventana);
        }
    }
}

const QList<TParada>& Paradas() {
    using L = QStringList;
    static const QList<TParada> paradas = {
        // The main window's notebook pages (the note's page is the one at start).
        {"ImagenDia"},
        {"Reloj"},
        {"EtiTemperatura"},
        {"BotonMenu"},
        {"Luna"},
        {"BotonAcerca"},
        // The year calendar and the windows it opens.
        {"BotonZentilo", {{"FZentiloAnual"}}},
        {"BotonZentilo", {{"FZentiloAnual", L{"BotonImprimir"}}, {"FImprimirAnual"}}},
        {"AccionFestivos", {{"FZentiloAnual"}}},
        {"AccionCumpleanos", {{"FZentiloAnual", L{"BtnAnadirCumple"}}, {"EditarFechas"}}},
        // A birthday today: its greeting is sent (to a server that never answers) before the
        // reminder shows.
        {"AccionCumpleanos",
         {{"FZentiloAnual", L{"BtnPrevisualizarCumple"}}, {"FEnvioCorreoFelicitacion"}},
         "FFechasAviso"},
        {"AccionCumpleanos", {{"FZentiloAnual", L{"BtnInformesCumple"}}, {"FFechasInformes"}}},
        {"AccionSumarFecha", {{"FZentiloAnual"}}},
        // Contacts: the card, its edit mode, the group mailing and its history, the address book
        // import, a photo in the viewer.
        {"BotonAgenda", {{"FAgenda"}}},
        {"BotonAgenda", {{"FAgenda", L{"BL99", "BotonModificarRegistro"}}}},
        {"BotonAgenda", {{"FAgenda", L{"BotonMailing"}}, {"FListaCorreo"}}},
        {"BotonAgenda",
         {{"FAgenda", L{"BotonMailing"}},
          {"FListaCorreo", L{"BotonHistorial"}},
          {"FListaCorreoHistorial"}}},
        {"BotonAgenda", {{"FAgenda", L{"<libreta.vcf", "OpcImportarWAB"}}, {"FImportar"}}},
        {"BotonAgenda",
         {{"FAgenda",
           L{"BotonModificarRegistro", "<foto.jpg", "BotonAbrirImagen", "BotonVerImagen"}},
          {"FVerImagen"}}},
        // The vault and its edit mode.
        {"BotonContrasenas", {{"FContras"}}},
        {"BotonContrasenas", {{"FContras", L{"Arbol=Banca en línea", "BotonEditar"}}}},
        // The notes manager: a document's search, preview and the day notes to import.
        {"BotonNotas", {{"FGestorNotas"}}},
        {"BotonNotas",
         {{"FGestorNotas", L{"Arbol=Lista de la compra", "BuscarTexto"}}, {"FBuscarTexto"}}},
        {"BotonNotas",
         {{"FGestorNotas", L{"Arbol=Lista de la compra", "Imprimir"}}, {"PrevisualizarRV"}}},
        {"BotonNotas",
         {{"FGestorNotas", L{"Arbol=Lista de la compra", "ImportarNotaDelZentilo"}},
          {"FGestorNotasImportarNota"}}},
        // Appointments: each view, a new appointment and its classes, the search, the reports,
        // the reminder.
        {"BotonCitas", {{"FCitas"}}},
        {"BotonCitas", {{"FCitas", L{"TVSemLabCom"}}}},
        {"BotonCitas", {{"FCitas", L{"TVMensual"}}}},
        {"BotonCitas", {{"FCitas", L{"NuevaCita"}}, {"FCitasPropiedades"}}},
        {"BotonCitas",
         {{"FCitas", L{"NuevaCita"}}, {"FCitasPropiedades", L{"BotonClases"}}, {"FCitasClases"}}},
        {"BotonCitas", {{"FCitas", L{"CitasBuscar"}}, {"FCitasBuscar"}}},
        {"BotonCitas", {{"FCitas", L{"CitasImprimir"}}, {"FCitasInformes"}}},
        {kAvisoCitas, {{"FCitasAviso"}}},
        // Tasks and a new task.
        {"BotonTareas", {{"FTareas"}}},
        {"BotonTareas", {{"FTareas", L{"BtnNuevaTarea"}}, {"FTareasPropiedades"}}},
        // The reduced window.
        {"BotonMinimo", {{"Minimo"}}},
        // Settings: every page (the tab widgets are walked).
        {"BotonConfiguracion", {{"FConfigurar"}}},
        // The data windows and the wallpaper calendar.
        {"BotonBackups", {{"FBackup"}}},
        {"BotonBaseDatos", {{"FBaseDatos"}}},
        {"BotonBaseDatos",
         {{"FBaseDatos", L{"<otra", "BotonElegirUbicacion", "VDRButton10"}}, {"FNuevaUbicacion"}}},
        {"BotonFondo", {{"FFondoPantalla"}}},
        {"BotonUSB", {{"FPenDrive"}}},
        // Accounting: its pages and the adding machine.
        {"BotonConta", {{"FContabilidad"}}},
        {"BotonConta", {{"FContabilidad", L{"OpcBancos"}}}},
        {"BotonConta", {{"FContabilidad", L{"OpcApuntes1"}}}},
        {"BotonConta", {{"FContabilidad", L{"MenuSituacion"}}}},
        {"BotonConta", {{"FContabilidad", L{"Gastos1"}}}},
        {"BotonConta", {{"FContabilidad", L{"Sumadora1"}}, {"FSumadora"}}},
        // The loan calculator with a loan worked out, and its report's preview.
        {"BotonConta",
         {{"FContabilidad", L{"Clculodeprstamos1"}},
          {"FCalculoPrestamos", L{"C:150000", "IA:4", "NA:240", "BotonCalcular"}}}},
        {"BotonConta",
         {{"FContabilidad", L{"Clculodeprstamos1"}},
          {"FCalculoPrestamos", L{"C:150000", "IA:4", "NA:240", "BotonCalcular", "BotonImprimir"}},
          {"Previsualizar"}}},
        // The day note's menu and the saints.
        {"AccionEnviarCorreo", {{"FEnvioNotaCorreo"}}},
        {"AccionBusquedaSantoral", {{"FBusquedaSantoral"}}},
        {"AccionNuevaNotaBreve", {{"FNotasRapidasPropiedades"}}},
        {"AccionEnTodasLasNotas", {{"FBusquedaNotas"}}},
        {"AccionCopiarAOtraFecha", {{"FNotaFecha"}}},
    };
    return paradas;
}

QString NombreParada(const TParada& p) {
    if (p.tramos.isEmpty())
        return QLatin1String(p.remitente);
    QStringList n;
    for (const TTramo& t : p.tramos)
        n << (QStringList(t.ventana) + t.pasos).join(QLatin1Char('+'));
    return n.join(QLatin1Char('>'));
}

// The windows a stop waits for, by name, and whether each showed.
using TVigiladas = QList<std::pair<QString, std::shared_ptr<bool>>>;

// Waits for the first window of tramos; the last one is handed over to alVer.
std::shared_ptr<bool> Vigilar(const QList<TTramo>& tramos, const QString& nombre,
                              const TAlVerVentana& alVer,
                              const std::shared_ptr<TVigiladas>& vigiladas) {
    auto vista = AlAbrirse(tramos.first().ventana, [=](QWidget* w) {
        const TTramo& t = tramos.first();
        const QList<TTramo> resto = tramos.mid(1);
        for (int i = 0; i < t.pasos.size(); ++i) {
            const bool abre = i == t.pasos.size() - 1 && !resto.isEmpty();
            Asentar();
            std::shared_ptr<bool> siguiente;
            if (abre)
                siguiente = Vigilar(resto, nombre, alVer, vigiladas);
            EXPECT_TRUE(Paso(w, t.pasos[i])) << "La ventana no tiene " << t.pasos[i].toStdString();
            // A window that does not hold the click (not modal) is looked at while its opener
            // is still open.
            if (siguiente)
                EsperarHasta([&] { return *siguiente; }, 5000);
        }
        if (resto.isEmpty())
            Vistas(nombre, w, alVer);
    });
    vigiladas->append({tramos.first().ventana, vista});
    return vista;
}

// An appointment due now and the reminder timer's tick, as a minute of the clock brings it.
void AvisarCitaAhora(TFZentilo& v) {
    const TDateTime ahora = Now();
    v.BasesDatos()->BDUS.ExecSQL(
        QStringLiteral("INSERT INTO Citas (COMIENZO, NOTAS) VALUES (?, ?)"),
        {MinutoAviso(ahora, ConfigUsuario.TXCitas.Minutos),
         QStringLiteral("Revisión de la caldera con el técnico de Calefacciones Peñalara")});
    v.AvisarCitas(ahora);
}

// The application as a separate program starts it: no skin's sheet nor palette of the main
// program's (each program applies its own).
void AplicacionNueva() {
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
}

// The support tool and the updater, each window as its program opens it, with its pages, in
// the skin of the walk.
void ProgramasAparte(const QString& skin, const TAlVerVentana& alVer) {
#ifdef ZENTILO_CON_zsoporte
    AplicacionNueva();
    InicializarConstantesSoporte(DirPrograma);
    ConfigUsuario.TXSkin.Nombre = skin;
    {
        TFSoporte soporte;
        soporte.show();
        Vistas(QStringLiteral("FSoporte"), &soporte, alVer);
        for (int i = 1; i < 5; ++i) {
            Paso(&soporte, QStringLiteral("BarraPrincipalItems%1").arg(i));
            Asentar();
            alVer(QStringLiteral("FSoporte/") + soporte.PaginaActiva(), &soporte);
        }
    }
    FinalizarConstantesSoporte();
#endif
#ifdef ZENTILO_CON_zactualizacion
    // The updater lies beside the program and takes its skin from the program's settings; its
    // folder trees open on the current folder, one of the walk's own.
    AplicacionNueva();
    const QString antes = QDir::currentPath();
    QDir::setCurrent(CarpetaNueva(QStringLiteral("actualizacion")));
    {
        TUpdateForm actualizacion({}, DirPrograma);
        actualizacion.show();
        auto* paginas = actualizacion.findChild<QStackedWidget*>(QStringLiteral("Paginas"));
        for (int i = 0; i < 2 && paginas; ++i) {
            Asentar();
            alVer(QStringLiteral("TUpdateForm/") + paginas->currentWidget()->objectName(),
                  &actualizacion);
            Paso(&actualizacion, QStringLiteral("BotonSiguiente"));
        }
    }
    QDir::setCurrent(antes);
#endif
    (void)skin;
    (void)alVer;
}

} // namespace

void EscribirDatosDelRecorrido(const TTamanoDatos& tamano) {
    TBasesDatos bases;
    ASSERT_TRUE(bases.CrearBaseDatos());
    bases.AbrirBDUS();
    GenerarDatosGrandes(bases, tamano, Date());
    // A folder and an entry in the vault, whose edit mode is a view of its own.
    TAlmacenContras boveda(bases.BDUS, LimitesArgonMinimos());
    ASSERT_TRUE(boveda.Abrir());
    TFilaContras fila;
    fila.Tipo = TipoCarpeta;
    fila.Nombre = QStringLiteral("Bancos");
    fila.Superior = NombreArchivoContras;
    boveda.Anadir(fila);
    fila.Tipo = TipoElemento;
    fila.Nombre = QStringLiteral("Banca en línea");
    fila.Superior = QStringLiteral("Bancos");
    fila.Usuario = QStringLiteral("begona.nunez");
    fila.Pass = QStringLiteral("clave");
    fila.Web = QStringLiteral("https://banco.ejemplo.es/particulares/acceso");
    boveda.Anadir(fila);
    // A document of the notes manager, with some text to find and to print.
    TAlmacenNotas notas(bases.BDUS);
    const QString nota = notas.Nuevo(NombreRaizNotas, false);
    ASSERT_TRUE(notas.Renombrar(nota, false, QStringLiteral("Lista de la compra")));
    QTextDocument documento(QStringLiteral("Pan, leche, azúcar moreno y una docena de huevos."));
    ASSERT_TRUE(notas.GuardarDocumento(QStringLiteral("Lista de la compra"),
                                       GuardarDocumentoNotas(documento)));
    // Two group mailings in the history, one with the longest texts it lists.
    THistorialCorreo historial(bases.BDUS);
    TFilaMailing envio;
    envio.Fecha = Date() - 3 + 0.4;
    envio.Agenda = QStringLiteral("PERSONAL");
    envio.Grupo = QStringLiteral("Asociación de vecinos");
    envio.Sujeto = QStringLiteral("Fiesta de fin de curso: cambio de fecha y lugar");
    envio.Enviados = 118;
    envio.Totales = 120;
    envio.Erroneos = 2;
    envio.Tiempo = QStringLiteral("1m. 4sg.");
    historial.Anadir(envio);
    envio.Fecha = Date() - 1 + 0.7;
    envio.Agenda = QStringLiteral("EMPRESAS");
    envio.Grupo = QStringLiteral("Clientes");
    envio.Sujeto = QStringLiteral("Pedido");
    envio.Enviados = envio.Totales = 12;
    envio.Erroneos = 0;
    envio.Tiempo = QStringLiteral("9sg.");
    historial.Anadir(envio);
    bases.CerrarBDUS();
}

void RecorrerVentanas(const QString& skin, const TAlVerVentana& alVer) {
    Programa p(true);
    // The program's pictures and skins beside it, as a copy of the program has them.
    CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"}, DirPrograma);
    QDir().mkpath(DirSkins);
    for (const QString& s : SkinsDelPrograma())
        ASSERT_TRUE(QFile::copy(ArchivoSkin(s), DirSkins + s + ".skn"));
    if (!skin.isEmpty())
        ConfigUsuario.TXSkin.Nombre = skin;
    EscribirDatosDelRecorrido(kTamano);
    // The backup dialog is offered when Backup lies beside the program.
    const QString backup = DirPrograma + QStringLiteral("Backup");
    EscribirFichero(backup, "#!/bin/sh\nexit 0\n");
    QFile(backup).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The wallpaper calendar needs a desktop that takes a picture: GNOME on this HOME's key
    // file, with a picture.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    const QString fondo = CarpetaNueva(QStringLiteral("escritorio")) + "/mar.png";
    QImage mar(1024, 768, QImage::Format_RGB32);
    mar.fill(QColor(40, 90, 140));
    ASSERT_TRUE(mar.save(fondo));
    ASSERT_TRUE(TFondoEscritorio().Poner(fondo));
    // What the stops hand to the file and folder dialogs: a contact's photo, an address book,
    // the birthday greeting and another data folder. In the documents folder, where a greeting
    // file has to be.
    CarpetaFicheros() = CarpetaNueva(QStringLiteral("Documents/ficheros"));
    QImage foto(240, 300, QImage::Format_RGB32);
    foto.fill(QColor(200, 160, 120));
    ASSERT_TRUE(foto.save(CarpetaFicheros() + "/foto.jpg", "JPG"));
    EscribirFichero(CarpetaFicheros() + "/libreta.vcf",
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ibáñez;Mónica;;;\r\nFN:Mónica Ibáñez\r\n"
                    "EMAIL:monica@ejemplo.es\r\nEND:VCARD\r\n");
    EscribirFichero(CarpetaFicheros() + "/felicitacion.htm",
                    "<html><body>¡Feliz cumpleaños!</body></html>");
    QDir().mkpath(CarpetaFicheros() + "/otra");
    // A mail server that takes the greeting's connection and never answers: its window stays
    // until the walk closes it.
    TServidorGuion correo;
    // Nothing is backed up at the end of a walk.
    ConfigUsuario.TXBackup.Diarios = false;
    ConfigUsuario.TXBackup.Siempre = false;

    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());
    v.ComprobarConexion = [] { return true; };
    // A birthday today, so the birthdays reminder has a line (written after the start-up,
    // which would remind of it).
    TFilaFecha cumple;
    int anyo = 0, mes = 0, dia = 0;
    DecodeDate(Date(), anyo, mes, dia);
    cumple.Fecha = EncodeDate(anyo - 41, mes, dia);
    cumple.Texto = FormatDateTime(QStringLiteral("mm/dd"), Date());
    cumple.Descri = QStringLiteral("Begoña Núñez de Arce y Villaseñor");
    cumple.Email = QStringLiteral("bego@ejemplo.es");
    TAlmacenFechas(v.BasesDatos()->BDUS).Guardar(TListaFechas::Cumple, cumple);
    ConfigUsuario.TXCumple.Felicitar = true;
    ConfigUsuario.TXCumple.FicFelicitar = CarpetaFicheros() + "/felicitacion.htm";
    ConfigUsuario.TXCumple.SujetoMensaje = QStringLiteral("¡Feliz cumpleaños!");
    ConfigUsuario.TXCorreo.ServidorSMTP = QStringLiteral("127.0.0.1");
    ConfigUsuario.TXCorreo.PuertoSMTP = correo.Puerto();
    ConfigUsuario.TXCorreo.EmailPOP3 = QStringLiteral("yo@ejemplo.es");
    v.show();
    Vistas(QStringLiteral("FZentilo"), &v, alVer);

    for (const TParada& parada : Paradas()) {
        const QString nombre = NombreParada(parada);
        SCOPED_TRACE(nombre.toStdString());
        ConstruirPaginas(&v);
        // An answer a stop left unused is no answer for the next one.
        p.prompter->Textos.clear();
        QObject* remitente = v.findChild<QObject*>(QLatin1String(parada.remitente));
        if (!remitente && qstrcmp(parada.remitente, kAvisoCitas) != 0) {
            ADD_FAILURE() << "La ventana principal no tiene " << parada.remitente;
            continue;
        }
        if (parada.tramos.isEmpty()) {
            PulsarEnPrincipal(v, remitente);
            Vistas(QStringLiteral("FZentilo/") + QLatin1String(parada.remitente), &v, alVer);
            continue;
        }
        auto vigiladas = std::make_shared<TVigiladas>();
        Vigilar(parada.tramos, nombre, alVer, vigiladas);
        if (parada.luego) {
            // Opened by the same click once the last window has closed: looked at as a stop of
            // its own.
            TParada luego = parada;
            luego.tramos.last().ventana = QLatin1String(parada.luego);
            vigiladas->append(
                {QLatin1String(parada.luego),
                 AlAbrirse(
                     QLatin1String(parada.luego),
                     [&, luego](QWidget* w) { Vistas(NombreParada(luego), w, alVer); }, 60000)});
        }
        if (remitente)
            PulsarEnPrincipal(v, remitente);
        else
            AvisarCitaAhora(v);
        for (const auto& [ventana, vista] : *vigiladas)
            EXPECT_TRUE(*vista) << ventana.toStdString();
        // The reduced window hands back to the main one.
        if (!v.isVisible())
            v.show();
    }
    v.Terminar(false);
    ProgramasAparte(skin.isEmpty() ? ConfigUsuario.TXSkin.Nombre : skin, alVer);
}

} // namespace prueba
