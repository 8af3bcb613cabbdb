// The tour: the real main window on a long-time user's Data.db with every module plugged in as
// the program does at start-up. Every module window is opened from its button or menu item,
// one main action is done in it, it is closed, and the program is ended. Nothing may say "no
// está disponible" and nothing may reach the error log on the way. Long: the data is made first.
#include "DatosGrandes.h"
#include "FondoEscritorio.h"
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UContras.h"
#include "UZentilo.h"
#include "controles_prueba.h"
#include "entorno.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdrbsf.h"
#include "vdrcuenta.h"
#include "vdrenlace.h"
#include "vdrlog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>

namespace {

using prueba::Control;
using prueba::Pulsar;

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent pulsar(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(w, &pulsar);
    QKeyEvent soltar(QEvent::KeyRelease, tecla, mod);
    QApplication::sendEvent(w, &soltar);
}

// The search windows of the saints and of the notes: the text in the box Texto and Enter; the
// lines found in the list Lista.
int Buscar(QWidget* w, const QString& texto) {
    auto* caja = Control<QLineEdit>(w, "Texto");
    auto* lista = Control<QListWidget>(w, "Lista");
    if (!caja || !lista)
        return -1;
    caja->setText(texto);
    Tecla(caja, Qt::Key_Return);
    return lista->count();
}

int Filas(QWidget* w) {
    auto* v = qobject_cast<QAbstractItemView*>(w);
    return v && v->model() ? v->model()->rowCount() : -1;
}

// One stop of the tour: what the user clicks in the main window, the window that opens and
// what is done there.
struct TParada {
    const char* remitente;
    const char* ventana;
    std::function<void(QWidget*)> accion;
};

// The benchmarks' thirty years: a -O0 build makes them in about ten seconds.
const TTamanoDatos kTamano;

} // namespace

TEST(RecorridoLargo, CadaModuloDesdeLaVentanaPrincipalSobreDatosDeAnyos) {
    QElapsedTimer reloj;
    reloj.start();
    Programa p(true);
    // The program's pictures beside it, as a copy of the program has them.
    prueba::CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"}, DirPrograma);
    const TDateTime hoy = Date();
    {
        TBasesDatos bases;
        ASSERT_TRUE(bases.CrearBaseDatos());
        bases.AbrirBDUS();
        GenerarDatosGrandes(bases, kTamano, hoy);
        bases.CerrarBDUS();
    }
    std::fprintf(stderr, "Datos: %lld ms\n", static_cast<long long>(reloj.restart()));
    // The backup dialog is offered when Backup lies beside the program; at the end the program
    // starts it for the day's copy: here it writes down its arguments.
    const QString backup = DirPrograma + QStringLiteral("Backup");
    const QString copia = prueba::CarpetaNueva(QStringLiteral("copia")) + "/argumentos";
    prueba::EscribirFichero(backup, "#!/bin/sh\necho \"$@\" > '" + copia.toUtf8() + "'\n");
    QFile(backup).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // GNOME on the key file of the test's HOME, with a picture: the wallpaper calendar's.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    const QString fondo = prueba::CarpetaNueva(QStringLiteral("escritorio")) + "/mar.png";
    QImage mar(320, 200, QImage::Format_RGB32);
    mar.fill(QColor(40, 90, 140));
    ASSERT_TRUE(mar.save(fondo));
    ASSERT_TRUE(TFondoEscritorio().Poner(fondo));
    // No browser is started: the links' addresses are written down.
    QList<QUrl> enlaces;
    UsarAbridorUrl([&enlaces](const QUrl& u) {
        enlaces << u;
        return true;
    });

    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());
    ASSERT_NE(v.BasesDatos(), nullptr);
    ASSERT_NE(LogErrores, nullptr);
    // Online for the note by e-mail, whose window is only opened and closed: nothing is sent.
    v.ComprobarConexion = [] { return true; };
    v.show();
    TBasesDatos& bd = *v.BasesDatos();
    const int lineasLog = LogErrores->Lineas().size();
    std::fprintf(stderr, "Ventana principal: %lld ms\n", static_cast<long long>(reloj.restart()));

    const auto contar = [&bd](const char* sql, const QVariantList& valores = {}) {
        return bd.BDUS.ValorSQL(QLatin1String(sql), valores).toInt();
    };
    const int anyo = YearOf(hoy);
    const bool mallaAntes = ConfigUsuario.TXZentilo.Malla;
    bool volvioDeReducida = false;

    const TParada paradas[] = {
        // The year calendar: the next year.
        {"BotonZentilo", "FZentiloAnual",
         [&](QWidget* w) {
             Pulsar(w, "BotonAnyoSiguiente");
             EXPECT_EQ(YearOf(Control<TVDRMes>(w, "MesMarzo")->Fecha()), anyo + 1);
         }},
        // The special dates, from the quick-actions menu: the holidays' grid.
        {"AccionFestivos", "FZentiloAnual",
         [&](QWidget* w) {
             EXPECT_EQ(Control<QStackedWidget>(w, "Notebook")->currentWidget()->objectName(),
                       QStringLiteral("PFechas"));
             auto* festivos = Control(w, "PFestivos");
             ASSERT_NE(festivos, nullptr);
             int filas = 0;
             for (auto* rejilla : festivos->findChildren<QAbstractItemView*>())
                 filas = std::max(filas, Filas(rejilla));
             EXPECT_GE(filas, 9);
         }},
        // The contacts: the letter P.
        {"BotonAgenda", "FAgenda",
         [&](QWidget* w) {
             Pulsar(w, "BL16");
             EXPECT_TRUE(Control<QLabel>(w, "EtiNombreFicha")->text().startsWith(QLatin1Char('P')))
                 << Control<QLabel>(w, "EtiNombreFicha")->text().toStdString();
         }},
        // The vault: a new folder.
        {"BotonContrasenas", "FContras",
         [&](QWidget* w) { static_cast<TFContras*>(w)->NuevaCarpetaClick(); }},
        // The notes manager: a new folder.
        {"BotonNotas", "FGestorNotas",
         [&](QWidget* w) {
             if (auto* a = Control<QAction>(w, "NuevaCarpeta"))
                 a->trigger();
         }},
        // The appointments: the next month of the month view.
        {"BotonCitas", "FCitas",
         [&](QWidget* w) {
             const QString antes = Control<QLabel>(w, "EtiFechaCita")->text();
             Pulsar(w, "BotonSiguiente");
             EXPECT_NE(Control<QLabel>(w, "EtiFechaCita")->text(), antes);
         }},
        // The tasks: a search through every task.
        {"BotonTareas", "FTareas",
         [&](QWidget* w) {
             Control<QTabWidget>(w, "TABS")->setCurrentWidget(Control(w, "TABBuscar"));
             Control<QComboBox>(w, "TextoABuscar")->setCurrentText(QStringLiteral("pasaporte"));
             Pulsar(w, "BtnBuscar");
             EXPECT_GT(Control<QListWidget>(w, "Encontrados")->count(), 0);
         }},
        // The reduced window, and back to the main one.
        {"BotonMinimo", "Minimo",
         [&](QWidget* w) {
             Pulsar(w, "VDRButton2");
             volvioDeReducida = true;
         }},
        // The settings: the month's grid lines, then the close button.
        {"BotonConfiguracion", "FConfigurar",
         [&](QWidget* w) {
             Pulsar(w, "DibujarMalla");
             Pulsar(w, "BotonCerrar");
         }},
        // The backup dialog: the copy's name is offered (the copy is Backup's work).
        {"BotonBackups", "FBackup",
         [&](QWidget* w) {
             EXPECT_TRUE(Control<QLabel>(w, "EtiFichBackup")->text().endsWith(".ZIP"));
         }},
        // The database panel: the appointments counted.
        {"BotonBaseDatos", "FBaseDatos",
         [&](QWidget* w) {
             EXPECT_EQ(Control<QLabel>(w, "RegCitas")->text(), QString::number(kTamano.Citas));
         }},
        // The wallpaper calendar: its settings page shows the desktop picture's size.
        {"BotonFondo", "FFondoPantalla",
         [&](QWidget* w) {
             Control<QTabWidget>(w, "Paginas")->setCurrentWidget(Control(w, "PaginaAjustes"));
             EXPECT_TRUE(Control<QLabel>(w, "ResolucionFondo")->text().contains("320"))
                 << Control<QLabel>(w, "ResolucionFondo")->text().toStdString();
         }},
        // The portable copy: opened and closed (it writes to a removable disk).
        {"BotonUSB", "FPenDrive", {}},
        // The accounting: the bank's entries page, and the adding machine from its menu.
        {"BotonConta", "FContabilidad",
         [&](QWidget* w) {
             Control<QAction>(w, "OpcApuntes1")->trigger();
             EXPECT_GT(Filas(Control(w, "GridApuntes")), 0);
             double suma = 0;
             auto sumadora = prueba::AlAbrirse(QStringLiteral("FSumadora"), [&suma](QWidget* s) {
                 auto* cuenta = Control<TVDRCuenta>(s, "Cuenta");
                 ASSERT_NE(cuenta, nullptr);
                 // Its keys count where a user types them: in the focused window.
                 QApplication::setActiveWindow(s);
                 cuenta->setFocus();
                 QApplication::processEvents();
                 for (const auto& [tecla, mod] : {std::pair{Qt::Key_1, Qt::NoModifier},
                                                  {Qt::Key_2, Qt::NoModifier},
                                                  {Qt::Key_Plus, Qt::KeypadModifier},
                                                  {Qt::Key_3, Qt::NoModifier},
                                                  {Qt::Key_0, Qt::NoModifier},
                                                  {Qt::Key_Plus, Qt::KeypadModifier}})
                     Tecla(QApplication::focusWidget() ? QApplication::focusWidget() : s, tecla,
                           mod);
                 suma = double(cuenta->Valor);
             });
             Control<QAction>(w, "Sumadora1")->trigger();
             EXPECT_TRUE(*sumadora);
             EXPECT_EQ(suma, 42);
         }},
        // The note by e-mail: opened and closed, nothing sent.
        {"AccionEnviarCorreo", "FEnvioNotaCorreo", {}},
        // The saints, from the saint's context menu: a name searched.
        {"AccionBusquedaSantoral", "FBusquedaSantoral",
         [](QWidget* w) { EXPECT_GT(Buscar(w, QStringLiteral("josé")), 0); }},
        // The note menu: a quick note for tomorrow.
        {"AccionNuevaNotaBreve", "FNotasRapidasPropiedades",
         [&](QWidget* w) {
             prueba::Teclear(Control<QLineEdit>(w, "Texto"), QStringLiteral("Dentista"));
             Pulsar(w, "BotonAceptar");
         }},
        // The note menu: the search through every note.
        {"AccionEnTodasLasNotas", "FBusquedaNotas",
         [](QWidget* w) { EXPECT_GT(Buscar(w, QStringLiteral("pasaporte")), 0); }},
        // The note menu: today's note copied to tomorrow, which has none.
        {"AccionCopiarAOtraFecha", "FNotaFecha",
         [&](QWidget* w) {
             Control<TVDRMes>(w, "Mes")->SetFecha(hoy + 1);
             Pulsar(w, "BotonAceptar");
         }},
        // The date calculators: ten days added to today (last: the date found there becomes
        // the main window's day).
        {"AccionSumarFecha", "FZentiloAnual",
         [&](QWidget* w) {
             auto* inicio = Control<TVDRMes>(w, "FINI");
             inicio->SetFecha(hoy);
             Control<QSpinBox>(w, "Dias")->setValue(10);
             emit inicio->OnClick();
             EXPECT_EQ(Control<QLabel>(w, "FFIN")->text(), FormatoFecha(hoy + 10));
         }},
    };

    for (const TParada& parada : paradas) {
        SCOPED_TRACE(parada.remitente);
        prueba::ConstruirPaginas(&v);
        QObject* remitente = v.findChild<QObject*>(QLatin1String(parada.remitente));
        ASSERT_NE(remitente, nullptr);
        auto abierta = prueba::AlAbrirse(QLatin1String(parada.ventana), parada.accion);
        prueba::PulsarEnPrincipal(v, remitente);
        EXPECT_TRUE(*abierta) << parada.ventana;
        EXPECT_FALSE(v.CierrePedido());
        std::fprintf(stderr, "%s: %lld ms\n", parada.ventana,
                     static_cast<long long>(reloj.restart()));
    }
    EXPECT_TRUE(volvioDeReducida);
    EXPECT_NE(ConfigUsuario.TXZentilo.Malla, mallaAntes);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NotasRapidas WHERE Texto = ?", {"Dentista"}), 1);
    EXPECT_TRUE(bd.Notas.ExisteNotaFecha(hoy + 1));

    // The days page of 3 December: its international day's link goes to the browser through
    // the web window.
    Control<TVDRMes>(&v, "Mensual")->SetFecha(EncodeDate(anyo, 12, 3));
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("ImagenDia")));
    QLabel* enlace = nullptr;
    for (auto* e : v.findChild<QWidget*>(QStringLiteral("PDias"))->findChildren<QLabel*>())
        if (!enlace && !e->isHidden() && e->isEnabled() && e->font().underline())
            enlace = e;
    ASSERT_NE(enlace, nullptr);
    prueba::Clic(enlace, QPoint(2, 2));
    EXPECT_EQ(enlaces, QList<QUrl>{QUrl(QStringLiteral(
                           "https://www.un.org/es/observances/day-of-persons-with-disabilities"))});
    UsarAbridorUrl(nullptr);

    // The end of the program, from the quick-actions menu.
    Control<QAction>(&v, "AccionSalir")->trigger();
    EXPECT_TRUE(v.CierrePedido());
    QElapsedTimer espera;
    espera.start();
    while (!QFileInfo::exists(copia) && espera.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(prueba::LeerFichero(copia).startsWith("Zent7 Backup "));

    for (const QString& m : p.prompter->Mostrados)
        EXPECT_FALSE(m.contains(QStringLiteral("no está disponible"))) << m.toStdString();
    EXPECT_EQ(LogErrores->Lineas().mid(lineasLog), QStringList())
        << LogErrores->Lineas().mid(lineasLog).join('\n').toStdString();
}
