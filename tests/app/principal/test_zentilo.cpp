#include "Bandeja.h"
#include "EditorRico.h"
#include "LectorRtf.h"
#include "UBaseDatos.h"
#include "UPaginaLuna.h"
#include "UPaginaReloj.h"
#include "UPasswordUsuario.h"
#include "UZentilo.h"
#include "astronomia.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "imagenluna.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "prompter.h"
#include "vdrbsf.h"
#include "vdrdia.h"
#include "vdrdigit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <optional>

namespace {

// Data.db of the program, created before the window, with a start-up password.
void CrearDatosConPassword(const QString& password) {
    TBasesDatos bd;
    ASSERT_TRUE(prueba::CrearYAbrir(bd));
    GrabarPasswordUsuario(bd, password);
    bd.CerrarBDUS();
}

// Runs events until the start-up picture loader has delivered.
void EsperarGraficos(TFZentilo& v) {
    const auto* boton = v.findChild<QToolButton*>(QStringLiteral("BotonZentilo"));
    QElapsedTimer t;
    t.start();
    while (boton && boton->icon().isNull() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A control of the window by its name; fails the test when missing.
template <class T> T& Control(QWidget& v, const char* nombre) {
    prueba::ConstruirPaginas(&v);
    T* c = v.findChild<T*>(QLatin1String(nombre));
    if (!c)
        throw std::runtime_error(std::string("falta el control ") + nombre);
    return *c;
}

bool Oculto(TFZentilo& v, const char* nombre) {
    prueba::ConstruirPaginas(&v);
    auto* b = v.findChild<QAbstractButton*>(QLatin1String(nombre));
    EXPECT_NE(b, nullptr) << nombre;
    return b && b->isHidden();
}

} // namespace

TEST(VentanaPrincipal, TerminarSoloUnaVez) {
    Programa p;
    TFZentilo v({});
    EXPECT_EQ(v.objectName(), QStringLiteral("FZentilo"));
    ASSERT_NE(v.BasesDatos(), nullptr);
    EXPECT_TRUE(v.BasesDatos()->BDUS.Connected());
    EXPECT_FALSE(v.CierrePedido());
    const QString ini = DirUsuario + FicheroIni;
    v.Terminar(false);
    EXPECT_TRUE(Terminando);
    EXPECT_FALSE(v.BasesDatos()->BDUS.Connected());
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_FALSE(v.CierrePedido());
    QFile::remove(ini);
    // The window's close after the exit button: nothing runs again.
    v.Terminar(true);
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_FALSE(v.CierrePedido());
}

TEST(VentanaPrincipal, BotonesOcultosEnCopiaPortable) {
    Programa p;
    ConfigUsuario.TXClima.Activo = true;
    {
        TFZentilo v({});
        EXPECT_FALSE(Oculto(v, "BotonUSB"));
        EXPECT_TRUE(Control<QLabel>(v, "USBIndicador").isHidden());
        EXPECT_FALSE(Control<QLabel>(v, "EtiTemperatura").isHidden());
    }
    ModoPortable = true;
    TFZentilo v({});
    ModoPortable = false;
    for (const char* b :
         {"BotonBackups", "BotonUSB", "BotonFondo", "BotonSoporte", "BotonBaseDatos"})
        EXPECT_TRUE(Oculto(v, b)) << b;
    EXPECT_FALSE(Oculto(v, "BotonSalir"));
    // The portable copy's indicator in the bottom right corner; no weather.
    const QLabel& usb = Control<QLabel>(v, "USBIndicador");
    EXPECT_FALSE(usb.isHidden());
    EXPECT_EQ(usb.pos(), QPoint(v.width() - 20, v.height() - 22));
    EXPECT_TRUE(Control<QLabel>(v, "EtiTemperatura").isHidden());
}

TEST(VentanaPrincipal, InicioConElSistemaSinNotaTerminaDuranteLaCreacion) {
    Programa p;
    ConfigUsuario.TXInicio.SiNota = true;
    TFZentilo v({QStringLiteral("LinCom31")});
    EXPECT_TRUE(v.ModoInicio().Terminar);
    EXPECT_TRUE(Terminando);
    EXPECT_TRUE(v.CierrePedido());
    EXPECT_FALSE(v.isVisible());
    // The quit asked for during creation ends a loop started afterwards.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(7); });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(VentanaPrincipal, CerrarLaVentanaTerminaSinBandeja) {
    Programa p;
    // No tray on this desktop: closing ends the program even when set to minimise.
    ConfigUsuario.TXInicio.MinimizarAlCerrar = true;
    TFZentilo v({});
    v.MostrarInicial();
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.close());
    EXPECT_TRUE(Terminando);
    EXPECT_TRUE(v.CierrePedido());
}

TEST(VentanaPrincipal, PasswordDeInicio) {
    // typed: the answer, or none for a cancelled dialog.
    const struct {
        const char* nombre;
        std::optional<QString> escrito;
        bool sigue;
    } casos[] = {{"correcto", QStringLiteral("Señal#7"), true},
                 {"incorrecto", QStringLiteral("señal#7"), false},
                 {"cancelado", std::nullopt, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Programa p;
        QFile::remove(DirDatos + FicheroBDUS);
        CrearDatosConPassword(QStringLiteral("Señal#7"));
        // A backup at every exit, so that a shutdown would start it.
        ConfigUsuario.TXBackup.Siempre = true;
        prueba::EscribirFichero(DirPrograma + QStringLiteral("Backup"),
                                "#!/bin/sh\ntouch \"$(dirname \"$0\")/backup-iniciado\"\n");
        QFile::setPermissions(DirPrograma + QStringLiteral("Backup"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString ini = DirUsuario + FicheroIni;
        QFile::remove(ini);
        if (c.escrito)
            p.prompter->Textos << *c.escrito;
        TFZentilo v({});
        EXPECT_EQ(p.prompter->Mostrados.contains(MsgPasswordIncorrecto), c.escrito && !c.sigue);
        EXPECT_EQ(Terminando, !c.sigue);
        EXPECT_EQ(v.CierrePedido(), !c.sigue);
        if (c.sigue)
            continue;
        // Ended without the shutdown: no settings written, no backup.
        EXPECT_FALSE(QFile::exists(ini));
        QThread::msleep(200);
        EXPECT_FALSE(QFile::exists(DirPrograma + QStringLiteral("backup-iniciado")));
    }
}

// A first run has written no log yet when the exit backup starts; the archive needs one.
TEST(VentanaPrincipal, BackupDeSalidaEncuentraElRegistroEnLaPrimeraEjecucion) {
    Programa p;
    ConfigUsuario.TXBackup.Siempre = true;
    const QString log = DirUsuario + FicheroLog;
    QFile::remove(log);
    prueba::EscribirFichero(DirPrograma + QStringLiteral("Backup"),
                            "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
                            "[ -f \"" +
                                log.toUtf8() +
                                "\" ] && touch log-presente\n"
                                "touch backup-iniciado\n");
    QFile::setPermissions(DirPrograma + QStringLiteral("Backup"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        TFZentilo v({});
        v.Terminar(false);
    }
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(DirPrograma + QStringLiteral("backup-iniciado")) && t.elapsed() < 5000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(DirPrograma + QStringLiteral("backup-iniciado")));
    EXPECT_TRUE(QFile::exists(DirPrograma + QStringLiteral("log-presente")));
    // The footer still brings the whole run's lines into the file.
    LogErrores->Pie();
    EXPECT_TRUE(prueba::LeerFichero(log).contains(NombrePrograma.toUtf8()));
}

TEST(VentanaPrincipal, NotasDeBienvenidaSoloLaPrimeraVez) {
    Programa p;
    prueba::CopiarDelPrograma({"Zentilo.rcc"}, DirPrograma);
    const TDateTime hoy = Date();
    {
        TFZentilo v({});
        TvdrDBNotas& notas = v.BasesDatos()->Notas;
        for (const TDateTime fecha : {hoy, hoy + 1}) {
            ASSERT_TRUE(notas.ExisteNotaFecha(fecha));
            const QByteArray rtf = notas.GetValue(QStringLiteral("Nota")).toByteArray();
            EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(40).constData();
        }
        EXPECT_TRUE(v.ExisteNota);
        EXPECT_FALSE(v.BasesDatos()
                         ->BDUS.ValorSQL(QStringLiteral("SELECT PrimeraVez FROM Usuario"))
                         .toBool());
        // The user deletes tomorrow's note; a later start does not bring it back.
        ASSERT_TRUE(notas.ExisteNotaFecha(hoy + 1));
        notas.Delete();
    }
    Terminando = false;
    TFZentilo v({});
    EXPECT_FALSE(v.BasesDatos()->Notas.ExisteNotaFecha(hoy + 1));
}

// The day panel's moon is the shown day's: the one drawn ahead for today, turned for the
// southern hemisphere, and drawn again for another day.
TEST(VentanaPrincipal, LaLunaDelPanelEsLaDelDiaMostrado) {
    Programa p;
    ConfigUsuario.TXZentilo.HemisferioNorte = true;
    TFZentilo v({});
    auto* luna = v.findChild<QLabel*>(QStringLiteral("Luna"));
    ASSERT_TRUE(luna);
    const auto esperada = [&](TDateTime fecha, bool norte) {
        QImage i = DibujarLunaDeFecha(std::min(luna->width(), luna->height()),
                                      LocalAUtc(DateOf(fecha) + 0.5));
        if (!norte)
            i = i.mirrored(true, true);
        return QPixmap::fromImage(i).toImage();
    };
    EXPECT_EQ(luna->pixmap().toImage(), esperada(Date(), true));
    auto* pagina = v.findChild<TPaginaLuna*>(QStringLiteral("PLuna"));
    ASSERT_TRUE(pagina);
    pagina->Construir();
    auto* sur = pagina->findChild<QRadioButton*>(QStringLiteral("HSur"));
    ASSERT_TRUE(sur);
    sur->click();
    EXPECT_EQ(luna->pixmap().toImage(), esperada(Date(), false));
    v.MostrarDia(Date() + 10);
    EXPECT_EQ(luna->pixmap().toImage(), esperada(Date() + 10, false));
    ConfigUsuario.TXZentilo.HemisferioNorte = true;
}

TEST(VentanaPrincipal, ServidoresDeHoraPorPais) {
    const QList<TServidorHora> filas = {
        {QStringLiteral(" España "), QStringLiteral("hora.roa.es")},
        {QStringLiteral("Francia"), QStringLiteral(" ntp.fr ")},
        {QStringLiteral("España"), QStringLiteral("hora.rediris.es")},
        {QStringLiteral(""), QStringLiteral("sin.pais")},
        {QStringLiteral("Italia"), QStringLiteral("   ")},
    };
    const QList<TPaisServidores> esperado = {
        {QStringLiteral("España"),
         {QStringLiteral("hora.roa.es"), QStringLiteral("hora.rediris.es")}},
        {QStringLiteral("Francia"), {QStringLiteral("ntp.fr")}},
    };
    EXPECT_EQ(AgruparServidores(filas), esperado);
    EXPECT_EQ(TextoUltimaSincronizacion(QStringLiteral("20240115")),
              QStringLiteral("Última sincronización: 15/01/2024"));
    EXPECT_EQ(TextoUltimaSincronizacion(QStringLiteral("20")), QString());
}

TEST(VentanaPrincipal, CreacionCompletaLaVentana) {
    Programa p;
    prueba::CopiarDelPrograma({"Zentilo.cdb", "Zentilo.keys", "Zentilo.rcc", "vdrg.rcc"},
                              DirPrograma);
    ConfigUsuario.TXReloj.Servidor = QStringLiteral("hora.roa.es");
    ConfigUsuario.TXReloj.SincroAuto = true;
    ConfigUsuario.TXReloj.SincroFecha = QStringLiteral("20240115");
    ConfigUsuario.TXZentilo.Sabados = true;
    ConfigUsuario.TXZentilo.ComenzarDomingo = true;
    ConfigUsuario.TXZentilo.MostrarHoroscopo = false;
    ConfigUsuario.TXZentilo.LunesDePascua = true;
    ConfigUsuario.TXSkin.TipoIndicador = 0;
    ConfigUsuario.TXSantoral.Mostrar = false;
    ConfigUsuario.TXClima.Activo = true;
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());

    // The month control shows today with the settings' options; the layout sized the window.
    const TVDRMes& mes = Control<TVDRMes>(v, "Mensual");
    EXPECT_EQ(DateOf(mes.Fecha()), Date());
    EXPECT_TRUE(mes.Festivos.Sabados);
    EXPECT_TRUE(mes.ComenzarDomingo);
    // The day panel's week counts as the month's from the start, as it does after a reload.
    const QString semana = Control<QLabel>(v, "Semana").text();
    EXPECT_EQ(semana, QStringLiteral("Sem. %1").arg(GetDayInfo(Date(), true).Semana));
    v.RecargarTrasDatos();
    EXPECT_EQ(Control<QLabel>(v, "Semana").text(), semana);
    EXPECT_TRUE(mes.Festivos.ShowLunesPascua);
    EXPECT_EQ(mes.Eventos.TipoIndicador, ieCircular);
    EXPECT_TRUE(Control<QLabel>(v, "HoyHoroscopo").isHidden());
    EXPECT_TRUE(Control<QLabel>(v, "SantoDia").isHidden());
    EXPECT_FALSE(Control<QLabel>(v, "EtiTemperatura").isHidden());
    EXPECT_FALSE(Control<QLabel>(v, "EtiTemperatura").pixmap().isNull());
    EXPECT_GE(v.width(), 800);
    EXPECT_TRUE(v.EventosNotaActivos);
    EXPECT_EQ(Control<QStackedWidget>(v, "PanelNotas").currentWidget()->objectName(),
              QStringLiteral("PNota"));

    // The clock page: settings and the time servers of Zentilo.cdb under their countries.
    EXPECT_EQ(Control<QLabel>(v, "ServidorHorario").text(), QStringLiteral("hora.roa.es"));
    EXPECT_TRUE(Control<QCheckBox>(v, "SincroAutomatica").isChecked());
    EXPECT_EQ(Control<QLabel>(v, "EtiSincro").text(),
              QStringLiteral("Última sincronización: 15/01/2024"));
    const QTreeWidget& arbol = Control<QTreeWidget>(v, "Arbol");
    ASSERT_GT(arbol.topLevelItemCount(), 0);
    for (int i = 0; i < arbol.topLevelItemCount(); ++i)
        EXPECT_GT(arbol.topLevelItem(i)->childCount(), 0);

    // The tray hint follows the month control's day.
    ASSERT_NE(v.Bandeja().Icono(), nullptr);
    EXPECT_EQ(v.Bandeja().Icono()->toolTip(),
              TextoBandeja(GetDayInfo(mes.Fecha(), true), false, true));

    // The pictures arrive from the loader and land on the controls.
    EsperarGraficos(v);
    // The lists no control of this window shows come whole when first asked for.
    EXPECT_EQ(v.IListRapidas16().size(), 19);
    for (const QPixmap& imagen : v.IListRapidas16())
        EXPECT_FALSE(imagen.isNull());
    EXPECT_EQ(v.IList16().size(), 34);
    EXPECT_EQ(v.IList32().size(), 8);
    EXPECT_FALSE(Control<QToolButton>(v, "BotonZentilo").icon().isNull());
    EXPECT_FALSE(Control<QToolButton>(v, "BotonVolverANota").icon().isNull());
    EXPECT_FALSE(arbol.topLevelItem(0)->icon(0).isNull());
}

// The clock ticks every second for the life of the window, also while it waits in the tray
// and after it comes back.
TEST(VentanaPrincipal, ElRelojAvanzaCadaSegundo) {
    Programa p;
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());
    v.MostrarInicial();
    auto& reloj = Control<TVDRClock>(v, "Reloj");
    EXPECT_TRUE(reloj.Active());
    auto avanza = [&reloj] {
        const QString antes = reloj.Text();
        QElapsedTimer t;
        t.start();
        // Ticks come every 900 ms: two may fall in one second, the next one is then new.
        while (reloj.Text() == antes && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return reloj.Text() != antes;
    };
    EXPECT_TRUE(avanza());
    EXPECT_TRUE(avanza());
    Control<QAbstractButton>(v, "BotonMinimizar").click();
    EXPECT_TRUE(avanza()) << "in the tray";
    v.FRestoreFromTray();
    ASSERT_FALSE(Terminando);
    EXPECT_TRUE(avanza()) << "back from the tray";
}

TEST(VentanaPrincipal, GraficosQueFaltanSeSaltanPorGrupo) {
    const QString prog = prueba::CarpetaNueva(QStringLiteral("graficos")) + QLatin1Char('/');
    EXPECT_TRUE(CargarGraficosInicio(prog).Botones.isEmpty());
    // Another bundle under the name: most numbers are not in it.
    ASSERT_TRUE(QFile::copy(prueba::CarpetaProgramas() + QStringLiteral("/vdr.rcc"),
                            prog + QStringLiteral("vdrg.rcc")));
    const TGraficosInicio g = CargarGraficosInicio(prog);
    EXPECT_EQ(g.Botones.size(), 27);
    EXPECT_EQ(g.Sueltas.size(), 5);
    const TGraficosInicio listas = CargarListasGraficos(prog);
    EXPECT_EQ(listas.Rapidas16.size(), 19);
    EXPECT_EQ(listas.Lista32.size(), 8);
    QStringList contextos;
    for (const TFallo& f : g.Fallos + listas.Fallos)
        contextos << f.Contexto;
    EXPECT_TRUE(contextos.contains(QStringLiteral("Cargando imágenes de Notas Breves 16.")));
    EXPECT_TRUE(contextos.contains(QStringLiteral("Cargando imágenes de Zentilo 32.")));
    // One entry per group, not one per picture.
    const qsizetype entradas = contextos.size();
    contextos.removeDuplicates();
    EXPECT_EQ(contextos.size(), entradas);
}

TEST(VentanaPrincipal, TerminarGuardaLoEscritoAntesDelAutoguardado) {
    Programa p;
    TFZentilo v({});
    TEditorRico& nota = Control<TEditorRico>(v, "Nota");
    for (const QChar c : QStringLiteral("Hola")) {
        QKeyEvent pulsar(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(&nota, &pulsar);
    }
    ASSERT_TRUE(v.NotaModificada());
    // The exit comes before the auto-save's next tick.
    v.Terminar(false);
    TBasesDatos bd;
    bd.AbrirBDUS();
    ASSERT_TRUE(bd.Notas.ExisteNotaFecha(v.FechaNota()));
    EXPECT_EQ(TextoPlanoRtf(bd.Notas.GetValue(QStringLiteral("Nota")).toByteArray()).trimmed(),
              QStringLiteral("Hola"));
}

TEST(VentanaPrincipal, SincronizacionAutomaticaSoloDesdeLaPaginaCargada) {
    {
        // Ended before the window was completed: the setting stays as it was.
        Programa p;
        ConfigUsuario.TXReloj.SincroAuto = true;
        ConfigUsuario.TXInicio.SiNota = true;
        TFZentilo v({QStringLiteral("LinCom31")});
        EXPECT_TRUE(v.CierrePedido());
        EXPECT_TRUE(ConfigUsuario.TXReloj.SincroAuto);
    }
    Programa p;
    ConfigUsuario.TXReloj.SincroAuto = true;
    TFZentilo v({});
    Control<QCheckBox>(v, "SincroAutomatica").setChecked(false);
    v.Terminar(false);
    EXPECT_FALSE(ConfigUsuario.TXReloj.SincroAuto);
}

TEST(VentanaPrincipal, VentanaReducidaAlIniciar) {
    // closes: what the reduced window answers; nullopt: this build has none.
    const struct {
        const char* nombre;
        std::optional<bool> cierra;
    } casos[] = {{"cierra el programa", true}, {"vuelve", false}, {"sin ventana reducida", {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Programa p;
        ConfigUsuario.TXInicio.Reducido = true;
        int abierta = 0;
        if (c.cierra)
            AbridoresModulos().Minimo = [&](QWidget*, TColor, TDateTime fecha) {
                ++abierta;
                EXPECT_EQ(DateOf(fecha), Date());
                return *c.cierra;
            };
        const QString ini = DirUsuario + FicheroIni;
        QFile::remove(ini);
        TFZentilo v({});
        AbridoresModulos().Minimo = nullptr;
        EXPECT_EQ(abierta, c.cierra ? 1 : 0);
        const bool termina = c.cierra.value_or(false);
        EXPECT_EQ(v.CierrePedido(), termina);
        // Closed from the reduced window: the whole shutdown ran, settings written.
        EXPECT_EQ(QFile::exists(ini), termina);
    }
}

// The about page, reached from the tools page, shows both ways back: each arrow looks like
// where it goes, and neither hides the other.
TEST(VentanaPrincipal, LasDosFlechasDeVueltaSeDistinguen) {
    Programa p;
    prueba::CopiarDelPrograma({"Zentilo.cdb", "Zentilo.keys", "Zentilo.rcc", "vdrg.rcc"},
                              DirPrograma);
    TFZentilo v({});
    v.show();
    EsperarGraficos(v);
    Control<QAbstractButton>(v, "BotonMenu").click();
    Control<QAbstractButton>(v, "BotonAcerca").click();
    QCoreApplication::processEvents();
    auto& aNota = Control<QAbstractButton>(v, "BotonVolverANota");
    auto& aHerramientas = Control<QAbstractButton>(v, "BtnVolverHerramientas");
    ASSERT_TRUE(aNota.isVisible() && aHerramientas.isVisible());
    EXPECT_FALSE(aNota.geometry().intersects(aHerramientas.geometry()));
    EXPECT_NE(aNota.grab().toImage(), aHerramientas.grab().toImage());
    v.Terminar(false);
}
