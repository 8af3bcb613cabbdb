// The settings dialog offscreen: loading and saving, the rules that act on the main window, the
// mail account, the passwords, the vault, the saints' import, the weather and the reset.
#include "AccionesConfigurar.h"
#include "UConfigurar.h"
#include "UPasswordUsuario.h"
#include "aspecto_prueba.h"
#include "base_configurar.h"
#include "entorno.h"
#include "esperar.h"
#include "servidor_guion.h"
#include "servidor_http.h"
#include "skin.h"
#include "vdrautoarranque.h"
#include "vdrregistro.h"

#include <gtest/gtest.h>

#include "vdrzip.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// The widget is found by its objectName. A missing widget is reported with its name, and the null
// pointer is still returned. The default type QWidget serves checks such as isEnabled and
// isHidden.
template <class T = QWidget> T* Control(QWidget& d, const char* nombre) {
    T* w = d.findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
}

// A button that starts work on a worker is pressed when that work has ended too.
void Pulsar(QWidget& d, const char* nombre) {
    Control<QAbstractButton>(d, nombre)->click();
    // Only on the settings dialog does the helper wait, for up to 30 s, until no weather reading
    // is running. This way, the results of a reading the button started are in place before the
    // test looks at them.
    if (auto* c = qobject_cast<TFConfigurar*>(&d))
        prueba::EsperarHasta([c] { return !c->LeyendoClima(); }, 30000);
}

void Escribir(QWidget& d, const char* nombre, const QString& texto) {
    // QLineEdit::setText does not emit editingFinished, so any check tied to the end of editing
    // does not run here. The sound test emits that signal by hand.
    Control<QLineEdit>(d, nombre)->setText(texto);
}

TEST(DialogoConfigurar, AbrirYCerrarSinCambiosDejaElFicheroIgual) {
    EntornoConfigurar e;
    // A settings file written by an earlier run, with values other than the defaults.
    ConfigUsuario.TXInicio.Minimizado = true;
    ConfigUsuario.TXNotas.Letra = QStringLiteral("Courier New");
    ConfigUsuario.TXSumadora.IVA = 21;
    ConfigUsuario.TXSkin.TipoIndicador = 0;
    ConfigUsuario.TXCitas.DivisionHora = 3;
    GrabarConfiguracion();
    const QString ini = DirUsuario + FicheroIni;
    // The file's bytes are compared after closing, so even a change of order or format would fail
    // the test.
    const QByteArray antes = prueba::LeerFichero(ini);
    ASSERT_FALSE(antes.isEmpty());
    {
        TFConfigurar d(e.bd, e.principal);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Configuración"));
        // Cargando is false once the constructor returns, which means loading has ended.
        EXPECT_FALSE(d.Cargando());
        Pulsar(d, "BotonCerrar");
    }
    EXPECT_EQ(prueba::LeerFichero(ini), antes);
    // Closing hands the Easter holidays to the month control, nothing else acted on it.
    ASSERT_EQ(e.principal.Pascua.size(), 1);
    ASSERT_EQ(e.principal.Reglas.size(), 1);
    EXPECT_EQ(e.principal.Reglas[0].first, 12); // the month font of the settings
}

TEST(DialogoConfigurar, LosControlesSeGuardanAlCerrar) {
    EntornoConfigurar e;
    TFConfigurar d(e.bd, e.principal);
    Control<QCheckBox>(d, "CheckSabadosFestivos")->setChecked(true);
    Control<QComboBox>(d, "MostrarEnAgenda")->setCurrentIndex(1);
    Control<QComboBox>(d, "TipoVisor")->setCurrentIndex(4);
    Control<QSpinBox>(d, "ModBorrarNotasDias")->setValue(30);
    Control<QCheckBox>(d, "DibujarBordes")->setChecked(true);
    Control<QComboBox>(d, "Formato")->setCurrentIndex(1);
    Escribir(d, "L2", QStringLiteral("Calle Mayor, 1"));
    Escribir(d, "EditWebSoporte", QStringLiteral("https://ejemplo.org/"));
    Pulsar(d, "BotonCerrar");
    // The file is read fresh from disk, so the values must have been written there on closing.
    TvdrIniFile ini(DirUsuario + FicheroIni);
    // Some cases are stored inverted or by another index. DibujarBordes ticked is written as Flat
    // 0, "MostrarEnAgenda" index 1 as 0, and "Formato" index 1 as 0.
    const struct {
        const char *seccion, *clave, *valor;
    } casos[] = {{"Zentilo", "Sabados", "1"},
                 {"Agenda", "Iniciar Con Personal", "0"},
                 {"Citas", "Tipo Visor", "4"},
                 {"Notas", "Borrar Dias", "30"},
                 {"Zentilo", "Flat", "0"},
                 {"Sumadora", "Formato", "0"},
                 {"Sumadora", "L2", "Calle Mayor, 1"},
                 {"Internet", "Web Soporte", "https://ejemplo.org/"}};
    for (const auto& c : casos)
        EXPECT_EQ(ini.ReadString(QLatin1String(c.seccion), QString::fromUtf8(c.clave), {}),
                  QString::fromUtf8(c.valor))
            << c.clave;
}

TEST(DialogoConfigurar, LasReglasActuanEnLaVentanaPrincipal) {
    EntornoConfigurar e;
    TFConfigurar d(e.bd, e.principal);
    // Whatever the constructor sent is cleared, so only the changes below are counted.
    e.principal.Reglas.clear();
    // Each box, ticked the other way, reaches the main window with its rule and its tick.
    const struct {
        const char* control;
        int regla;
    } casos[] = {{"DibujarMalla", 1},
                 {"CheckSabadosFestivos", 3},
                 {"MostrarNumerosSemana", 4},
                 {"MostrarHoroscopo", 5},
                 {"ComenzarDomingo", 6},
                 {"MostrarSantoral", 7},
                 {"MostrarReloj", 8},
                 {"DibujarBordes", 23},
                 {"Transparente", 28},
                 {"ActivarClima", 38},
                 {"DibuIndi", 39},
                 {"DibuBor", 40}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.control);
        auto* caja = Control<QCheckBox>(d, c.control);
        const bool nueva = !caja->isChecked();
        // Each box is flipped from its loaded state, so it always changes and its signal fires.
        // The last entry must carry the rule and the new tick as a one-item list.
        caja->setChecked(nueva);
        ASSERT_FALSE(e.principal.Reglas.isEmpty());
        EXPECT_EQ(e.principal.Reglas.last().first, c.regla);
        EXPECT_EQ(e.principal.Reglas.last().second, QVariantList{nueva});
    }
    // There is exactly one entry per box, 12 in all, so no box sends its rule twice or sends
    // another box's rule.
    EXPECT_EQ(e.principal.Reglas.size(), std::size(casos));
    EXPECT_EQ(ConfigUsuario.TXClima.Activo, Control<QCheckBox>(d, "ActivarClima")->isChecked());

    // Moving through index 0 before index 1 makes sure the index really changes, since a QComboBox
    // emits currentIndexChanged only on a change. The last entry is then rule 41 with 1.
    Control<QComboBox>(d, "TipoIndi")->setCurrentIndex(0);
    Control<QComboBox>(d, "TipoIndi")->setCurrentIndex(1);
    EXPECT_EQ(e.principal.Reglas.last(), (QPair<int, QVariantList>{41, {1}}));

    Control<QSpinBox>(d, "FontSizeZentiloMensual")->setValue(14);
    Control<QComboBox>(d, "CTMes")
        ->setCurrentIndex(Control<QComboBox>(d, "CTMes")->findText(QStringLiteral("Rojo")));
    // The month font goes out only through the button, as rule 12 with the size 14 at index 1 and
    // the colour clRed at index 2.
    Pulsar(d, "BotonAplicarFuente");
    EXPECT_EQ(e.principal.Reglas.last().first, 12);
    EXPECT_EQ(e.principal.Reglas.last().second.value(1).toInt(), 14);
    EXPECT_EQ(e.principal.Reglas.last().second.value(2).toLongLong(), clRed);

    // The colours: applied and stored at once, then the skin's own back.
    auto* ci = Control<QComboBox>(d, "CI");
    ci->setCurrentIndex(ci->findText(QStringLiteral("Amarillo")));
    Pulsar(d, "BotonAplicarColor");
    EXPECT_EQ(e.principal.Reglas.last().first, 20);
    EXPECT_EQ(e.principal.Reglas.last().second.value(0).toLongLong(), clYellow);
    EXPECT_TRUE(ConfigUsuario.TXSkin.ColorUsuario);
    // The colour is read back through IniConfiguracion while the dialog is still open, so it was
    // stored at the moment it was applied.
    EXPECT_EQ(
        IniConfiguracion->ReadColor(QStringLiteral("Skin"), QStringLiteral("Color Inicial"), 0),
        clYellow);
    // Restoring sends rule 15 and clears ColorUsuario.
    Pulsar(d, "BotonRestaurarColor");
    EXPECT_EQ(e.principal.Reglas.last().first, 15);
    EXPECT_FALSE(ConfigUsuario.TXSkin.ColorUsuario);

    auto* citas = Control<QCheckBox>(d, "CheckIndicadorCitasDiaCompleto");
    citas->setChecked(!citas->isChecked());
    // Citas gets one call, holding the box's new tick.
    EXPECT_EQ(e.principal.Citas, QList<bool>{citas->isChecked()});
}

TEST(DialogoConfigurar, ReglasQueActivanControles) {
    EntornoConfigurar e;
    TFConfigurar d(e.bd, e.principal);
    const struct {
        const char *caja, *control;
    } casos[] = {{"EliminarNotas", "ModBorrarNotasDias"},
                 {"AniverSonidoAvisar", "FicAniver"},
                 {"CaducaSonidoAvisar", "FicCaduca"},
                 {"AvisarCitas", "ModCitasMinutos"},
                 {"EliminarCitas", "ModCitasBorrarDias"},
                 {"CitasEmitirSonido", "FicSonCitas"},
                 {"CumpleAvisoSonido", "FicCumple"},
                 {"CumpleEnviarFelicita", "FicFelicita"},
                 {"CumpleEnviarFelicita", "SujetoMensajeCumple"},
                 {"IncluirCabecera", "L3"}};
    // Each box is ticked and then unticked, so the control must follow in both directions.
    // CumpleEnviarFelicita governs two controls.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.control);
        auto* caja = Control<QCheckBox>(d, c.caja);
        for (bool marcada : {true, false}) {
            caja->setChecked(marcada);
            EXPECT_EQ(Control(d, c.control)->isEnabled(), marcada);
        }
    }
    Control<QCheckBox>(d, "SMTPAutentica")->setChecked(true);
    // Authentication hides its group instead of disabling it.
    EXPECT_FALSE(Control(d, "GrupoAutenticacion")->isHidden());
    Control<QCheckBox>(d, "SMTPAutentica")->setChecked(false);
    EXPECT_TRUE(Control(d, "GrupoAutenticacion")->isHidden());
    auto* formato = Control<QComboBox>(d, "Formato");
    // With "Fijo" the decimals and thousands separator can be set. With "General", the decimals
    // are disabled together with their label.
    formato->setCurrentIndex(formato->findText(QStringLiteral("Fijo")));
    EXPECT_TRUE(Control(d, "Decimales")->isEnabled());
    EXPECT_TRUE(Control(d, "SeparadorMiles")->isEnabled());
    formato->setCurrentIndex(formato->findText(QStringLiteral("General")));
    EXPECT_FALSE(Control(d, "Decimales")->isEnabled());
    EXPECT_FALSE(Control(d, "EtiDecimales")->isEnabled());
}

TEST(DialogoConfigurar, MinimizarAlCerrarQuitaReducidoYSoloSiNota) {
    EntornoConfigurar e;
    // These values are stored before the dialog opens, so it loads with reduced ticked and
    // IniciarSiNota disabled.
    ConfigUsuario.TXInicio.Reducido = true;
    ConfigUsuario.TXInicio.SiNota = false;
    GrabarConfiguracion();
    TFConfigurar d(e.bd, e.principal);
    EXPECT_TRUE(Control<QCheckBox>(d, "CheckIniciarFormatoReducido")->isChecked());
    EXPECT_FALSE(Control(d, "IniciarSiNota")->isEnabled());
    Control<QCheckBox>(d, "CheckMinimizarAlCerrar")->click();
    // Minimizar al cerrar unticks both reduced and note-only, and enables note-only again.
    EXPECT_FALSE(Control<QCheckBox>(d, "CheckIniciarFormatoReducido")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(d, "IniciarSiNota")->isChecked());
    EXPECT_TRUE(Control(d, "IniciarSiNota")->isEnabled());

    // Rule 36 at once: the minimized box goes with the start with the session.
    Control<QCheckBox>(d, "BMinimizado")->click();
    ASSERT_TRUE(Control<QCheckBox>(d, "BMinimizado")->isChecked());
    Control<QCheckBox>(d, "CheckIniciarConSistema")->click();
    // Unticking the start with the session changes ConfigUsuario at once, while the dialog is
    // still open. The Run value is left with empty text, shown by the "?" default.
    EXPECT_FALSE(ConfigUsuario.TXInicio.ConSistema);
    EXPECT_FALSE(Control<QCheckBox>(d, "BMinimizado")->isChecked());
    EXPECT_FALSE(Control(d, "BMinimizado")->isEnabled());
    EXPECT_FALSE(Control(d, "CheckMostrarSiNota")->isEnabled());
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, kClaveRun, NombrePrograma, QStringLiteral("?")),
              QString());
}

TEST(DialogoConfigurar, LaCuentaDeCorreoSoloSeGuardaConAplicar) {
    EntornoConfigurar e;
    {
        TFConfigurar d(e.bd, e.principal);
        Escribir(d, "SMTPServidor", QStringLiteral("smtp.perdido.es"));
        // A server typed in and closed without "Aplicar" is lost, so the stored account stays
        // empty.
        Pulsar(d, "BotonCerrar");
    }
    TXCorreo leido;
    e.bd.CargarCorreo(leido);
    EXPECT_EQ(leido.ServidorSMTP, QString());

    TFConfigurar d(e.bd, e.principal);
    Escribir(d, "SMTPServidor", QStringLiteral("smtp.ejemplo.es"));
    Escribir(d, "SMTPPuerto", QStringLiteral("587"));
    Control<QCheckBox>(d, "SMTPAutentica")->setChecked(true);
    Escribir(d, "SMTPUsuario", QStringLiteral("ana"));
    Escribir(d, "SMTPPassword", QStringLiteral("clave smtp"));
    Escribir(d, "POPServidor", QStringLiteral("pop.ejemplo.es"));
    Escribir(d, "POPPuerto", QStringLiteral(" 110 "));
    Escribir(d, "CuentaUsuario", QStringLiteral("ana.pop"));
    Escribir(d, "CuentaPassword", QStringLiteral("clave pop"));
    Escribir(d, "POPEmail", QStringLiteral("ana@ejemplo.es"));
    Pulsar(d, "BotonAplicarCorreo");
    e.bd.CargarCorreo(leido);
    EXPECT_EQ(leido.ServidorSMTP, QStringLiteral("smtp.ejemplo.es"));
    EXPECT_EQ(leido.PuertoSMTP, 587);
    EXPECT_TRUE(leido.SMTPAutenticacion);
    EXPECT_EQ(leido.UsuarioSMTP, QStringLiteral("ana"));
    EXPECT_EQ(leido.PasswordSMTP, QStringLiteral("clave smtp"));
    EXPECT_EQ(leido.ServidorPOP3, QStringLiteral("pop.ejemplo.es"));
    EXPECT_EQ(leido.PuertoPOP3, 110);
    EXPECT_EQ(leido.UsuarioPOP3, QStringLiteral("ana.pop"));
    EXPECT_EQ(leido.PasswordPOP3, QStringLiteral("clave pop"));
    EXPECT_EQ(leido.EmailPOP3, QStringLiteral("ana@ejemplo.es"));
    EXPECT_EQ(Control<QLineEdit>(d, "POPPuerto")->text(), QStringLiteral("110"));
    // Applying also updates ConfigUsuario's copy of the account.
    EXPECT_EQ(ConfigUsuario.TXCorreo.ServidorPOP3, QStringLiteral("pop.ejemplo.es"));
}

// A value that cannot work is said where it was typed, and the account stays as it was.
TEST(DialogoConfigurar, UnaCuentaConValoresQueNoSirvenNoSeGuarda) {
    const struct {
        const char *caja, *texto, *aviso;
    } casos[] = {
        {"SMTPPuerto", "25abc",
         "El puerto «25abc» no es válido: escriba un número entre 1 y 65535."},
        {"POPPuerto", "0", "El puerto «0» no es válido: escriba un número entre 1 y 65535."},
        {"POPEmail", "ana.ejemplo.es", "La dirección de correo «ana.ejemplo.es» no es válida."},
    };
    for (const auto& c : casos) {
        // Each case starts from a fresh environment with an empty account, so one failed save
        // cannot affect the next case.
        EntornoConfigurar e;
        TFConfigurar d(e.bd, e.principal);
        Escribir(d, "SMTPServidor", QStringLiteral("smtp.ejemplo.es"));
        Escribir(d, "POPEmail", QStringLiteral("ana@ejemplo.es"));
        // A valid server and address are typed first, and then the bad value overwrites one box.
        // In the third case, that box is the address itself.
        Escribir(d, c.caja, QString::fromUtf8(c.texto));
        // Earlier messages are cleared, so only the warning from "Aplicar" is compared.
        e.programa.prompter->Mostrados.clear();
        Pulsar(d, "BotonAplicarCorreo");
        EXPECT_EQ(e.programa.prompter->Mostrados, QStringList{QString::fromUtf8(c.aviso)});
        EXPECT_EQ(d.focusWidget(), Control(d, c.caja)) << c.caja;
        TXCorreo leido;
        e.bd.CargarCorreo(leido);
        // Neither the database nor ConfigUsuario got even the valid server, so no part of the
        // account is saved.
        EXPECT_EQ(leido.ServidorSMTP, QString()) << c.caja;
        EXPECT_EQ(ConfigUsuario.TXCorreo.ServidorSMTP, QString()) << c.caja;
    }
}

// A sound file typed by hand that does not exist is refused where it is typed, and the
// stored one stays; its test button says why it plays nothing.
TEST(DialogoConfigurar, UnSonidoQueNoExisteNoSeGuarda) {
    EntornoConfigurar e;
    const QString wav =
        prueba::CarpetaNueva(QStringLiteral("sonidos-no")) + QStringLiteral("/aviso.wav");
    // A 4-byte file is enough for the existence check.
    prueba::EscribirFichero(wav, "RIFF");
    // The stored path is written before the dialog opens, so the dialog loads it into FicSonCitas.
    IniConfiguracion->WriteString(QStringLiteral("Citas"), QStringLiteral("Fic Sonido"), wav);
    {
        TFConfigurar d(e.bd, e.principal);
        Control<QCheckBox>(d, "CitasEmitirSonido")->setChecked(true);
        auto* caja = Control<QLineEdit>(d, "FicSonCitas");
        caja->setText(wav + ".no");
        e.programa.prompter->Mostrados.clear();
        // The signal is emitted by hand because setText does not emit it. The refusal shows one
        // message and puts the stored path back in the box.
        emit caja->editingFinished();
        EXPECT_EQ(
            e.programa.prompter->Mostrados,
            QStringList{QStringLiteral("No existe el fichero de sonido «%1».").arg(wav + ".no")});
        EXPECT_EQ(caja->text(), wav);
        caja->setText(wav + ".no");
        e.programa.prompter->Mostrados.clear();
        // The test button is pressed with the missing path still in the box and must show exactly
        // one message.
        Pulsar(d, "ProbarSonidoCitas");
        EXPECT_EQ(e.programa.prompter->Mostrados.size(), 1);
        // The valid path is typed back before closing, so the file ends up holding the original
        // wav.
        caja->setText(wav);
        Pulsar(d, "BotonCerrar");
    }
    TvdrIniFile ini(DirUsuario + FicheroIni);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Citas"), QStringLiteral("Fic Sonido"), {}), wav);
}

TEST(DialogoConfigurar, PasswordDeEntrada) {
    EntornoConfigurar e;
    TPrompterGuion& p = *e.programa.prompter;
    TFConfigurar d(e.bd, e.principal);
    EXPECT_TRUE(Control(d, "BotonPonerPassGeneral")->isEnabled());
    EXPECT_FALSE(Control(d, "BotonQuitarPassGeneral")->isEnabled());
    // Five characters twice: the length warning and the dialog again; then two that differ.
    p.Textos << QStringLiteral("abcde") << QStringLiteral("abcde") << QStringLiteral("abcdef")
             << QStringLiteral("abcdeg") << QStringLiteral("Señal#7") << QStringLiteral("Señal#7");
    Pulsar(d, "BotonPonerPassGeneral");
    EXPECT_EQ(p.Mostrados.count(MsgPasswordCorto), 1);
    EXPECT_EQ(p.Mostrados.count(MsgPasswordDistinto), 1);
    // The stored form does not contain the typed text. The box shows something that is neither
    // empty nor the stored value.
    const QString almacenado = LeerPasswordUsuario(e.bd);
    EXPECT_FALSE(almacenado.contains(QStringLiteral("Señal")));
    EXPECT_NE(Control<QLineEdit>(d, "EditPassGeneral")->text(), almacenado);
    EXPECT_FALSE(Control<QLineEdit>(d, "EditPassGeneral")->text().isEmpty());
    // Once a password is set, only removal is offered.
    EXPECT_FALSE(Control(d, "BotonPonerPassGeneral")->isEnabled());
    EXPECT_TRUE(Control(d, "BotonQuitarPassGeneral")->isEnabled());

    // A wrong entry leaves it in place without a message.
    const qsizetype mostrados = p.Mostrados.size();
    p.Textos << QStringLiteral("otra cosa");
    // The wrong text must leave the stored form byte for byte unchanged.
    Pulsar(d, "BotonQuitarPassGeneral");
    EXPECT_EQ(LeerPasswordUsuario(e.bd), almacenado);
    EXPECT_EQ(p.Mostrados.size(), mostrados + 1); // only the dialog's title
    p.Textos << QStringLiteral("Señal#7");
    Pulsar(d, "BotonQuitarPassGeneral");
    EXPECT_TRUE(LeerPasswordUsuario(e.bd).isEmpty());
    EXPECT_TRUE(Control<QLineEdit>(d, "EditPassGeneral")->text().isEmpty());
    EXPECT_TRUE(Control(d, "BotonPonerPassGeneral")->isEnabled());

    // Cancelling the new-password dialog changes nothing.
    Pulsar(d, "BotonPonerPassGeneral");
    EXPECT_TRUE(LeerPasswordUsuario(e.bd).isEmpty());
}

TEST(DialogoConfigurar, PasswordYRecreacionDelArchivoDeContrasenas) {
    EntornoConfigurar e;
    TPrompterGuion& p = *e.programa.prompter;
    TFConfigurar d(e.bd, e.principal);
    // The password is queued twice: once for entry and once for confirmation.
    p.Textos << QStringLiteral("bóveda1") << QStringLiteral("bóveda1");
    Pulsar(d, "BotonPonerPassContras");
    EXPECT_TRUE(HayPasswordContras(e.bd.BDUS));
    EXPECT_TRUE(Control(d, "BotonQuitarPassContras")->isEnabled());

    // "No" keeps everything.
    p.Respuestas << TRespuesta::No;
    Pulsar(d, "BotonRecrearArchContras");
    EXPECT_TRUE(HayPasswordContras(e.bd.BDUS));

    p.Respuestas << TRespuesta::Si;
    Pulsar(d, "BotonRecrearArchContras");
    EXPECT_TRUE(p.Mostrados.last().startsWith(
        QStringLiteral("Se va a crear la base de datos \"Archivo de Contraseñas\", ")));
    EXPECT_FALSE(HayPasswordContras(e.bd.BDUS));
    EXPECT_TRUE(Control<QLineEdit>(d, "EditPassArchivoContras")->text().isEmpty());
    EXPECT_TRUE(Control(d, "BotonPonerPassContras")->isEnabled());
    // After recreation, the Contras table holds a single row, the root.
    EXPECT_EQ(e.bd.BDUS.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM Contras")).toInt(), 1);
}

TEST(DialogoConfigurar, ImportarSantoralConUnaLineaMala) {
    EntornoConfigurar e;
    TPrompterGuion& p = *e.programa.prompter;
    TFConfigurar d(e.bd, e.principal);
    p.Textos << prueba::Fixture(QStringLiteral("santoral/santoral_con_error.csv"));
    Pulsar(d, "BotonImportar");
    ASSERT_FALSE(p.Mostrados.isEmpty());
    EXPECT_EQ(p.Mostrados.last(),
              QStringLiteral("Se han importado 2 días del santoral.\r\nNo se han importado las "
                             "líneas no válidas: 2."));
    // The program's read-only connection sees the new texts.
    const auto santo = [&](int dia) {
        // The days are read through BCA, the program's read-only connection, so the import must be
        // visible to a connection other than the one that wrote it.
        return e.bd.BCA.ValorSQL(QStringLiteral("SELECT SANTO FROM Santoral WHERE DIA = ?"), {dia})
            .toString();
    };
    EXPECT_EQ(santo(101), QStringLiteral("Santa Prueba"));
    EXPECT_EQ(santo(229), QStringLiteral("San Bisiesto, mártir"));
    // No day 230 is stored, because there is no 30 February.
    EXPECT_EQ(
        e.bd.BCA.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM Santoral WHERE DIA = 230")).toInt(),
        0);
    // A bar at its maximum shows the import ran to its end.
    EXPECT_EQ(Control<QProgressBar>(d, "Barra")->value(),
              Control<QProgressBar>(d, "Barra")->maximum());
}

TEST(DialogoConfigurar, SantoralQueNoSePuedeEscribirNoImportaNada) {
    EntornoConfigurar e;
    TPrompterGuion& p = *e.programa.prompter;
    TFConfigurar d(e.bd, e.principal);
    const QString santoAntes =
        e.bd.BCA.ValorSQL(QStringLiteral("SELECT SANTO FROM Santoral WHERE DIA = 101")).toString();
    // Another program holds the reference file for writing.
    TVDBDatabase otro;
    otro.Directorio = DirPrograma;
    otro.NombreBD = FicheroBCA;
    // The same key the program uses for BCA is needed to open the reference file.
    otro.Clave = ClaveBaseDatos(TClaveBD::BCA, DirPrograma);
    otro.Open();
    // The write inside an open transaction keeps the file held by this connection until Rollback,
    // so the import meets a file it cannot write.
    otro.StartTransaction();
    otro.ExecSQL(QStringLiteral("UPDATE Santoral SET SANTO = SANTO WHERE DIA = 102"));
    p.Textos << prueba::Fixture(QStringLiteral("santoral/santoral_con_error.csv"));
    Pulsar(d, "BotonImportar");
    // The rollback comes after the import, so the import ran while the file was held, and this
    // connection changed nothing.
    otro.Rollback();
    otro.Close();
    EXPECT_TRUE(
        p.Mostrados.last().startsWith(QStringLiteral("No se ha podido escribir el santoral")));
    // Day 101 keeps its old text, so no part of the import was written, and the bar is back at 0.
    EXPECT_EQ(
        e.bd.BCA.ValorSQL(QStringLiteral("SELECT SANTO FROM Santoral WHERE DIA = 101")).toString(),
        santoAntes);
    EXPECT_EQ(Control<QProgressBar>(d, "Barra")->value(), 0);
}

TEST(DialogoConfigurar, ClimaSinConexionOConCodigoMalo) {
    EntornoConfigurar e;
    TPrompterGuion& p = *e.programa.prompter;
    // A direction of 350 is stored before opening, so the label shows "↓" right after loading.
    ConfigUsuario.TXClima.DirViento = 350;
    GrabarConfiguracion();
    TFConfigurar d(e.bd, e.principal);
    EXPECT_EQ(Control<QLabel>(d, "DirViento")->text(), QStringLiteral("↓"));
    // HayConexion is replaced, so the test decides whether a connection is there.
    d.HayConexion = [] { return false; };
    Pulsar(d, "bsSkinButton1");
    EXPECT_EQ(p.Mostrados.last(), MsgSinConexion);
    d.HayConexion = [] { return true; };
    d.PlantillaMetar = QStringLiteral("http://127.0.0.1:9/[CODIGO].TXT");
    // "../x" fails the station code rule, so it is refused with MsgCodigoEstacion before any
    // request is made to the local address.
    Escribir(d, "Codigo", QStringLiteral("../x"));
    Pulsar(d, "bsSkinButton1");
    EXPECT_EQ(p.Mostrados.last(), MsgCodigoEstacion);
    // A station that cannot be read: said on the page, and its empty results stored.
    Escribir(d, "Codigo", QStringLiteral("LEMD"));
    // LEMD passes the code rule, but nothing answers at that address. The page says so, and the
    // code is still stored in both ConfigUsuario and the file.
    Pulsar(d, "bsSkinButton1");
    EXPECT_EQ(Control<QLabel>(d, "MetarString")->text(),
              QStringLiteral("ERROR al obtener datos de la estación indicada."));
    EXPECT_EQ(ConfigUsuario.TXClima.METAR, QStringLiteral("LEMD"));
    EXPECT_EQ(IniConfiguracion->ReadString(QStringLiteral("Clima"), QStringLiteral("METAR"), {}),
              QStringLiteral("LEMD"));
}

TEST(DialogoConfigurar, ObtenerDatosDeUnaEstacion) {
    EntornoConfigurar e;
    prueba::TServidorHTTP servidor([](const prueba::TPeticionRecibida&) {
        prueba::TRespuesta r;
        // The body has a date line and then the report line starting with the station code.
        r.Cuerpo = "2026/12/12 10:30\nLEMD 121030Z 35010KT 9999 FEW020 08/02 Q1020\n";
        return r;
    });
    TFConfigurar d(e.bd, e.principal);
    d.HayConexion = [] { return true; };
    d.PlantillaMetar = servidor.URL(QStringLiteral("/[CODIGO].TXT"));
    auto* pais = Control<QComboBox>(d, "SeleccionPais");
    pais->setCurrentIndex(pais->findText(QStringLiteral("España")));
    auto* lugar = Control<QComboBox>(d, "SeleccionLugar");
    // Picking country and place fills Codigo with LEMD.
    lugar->setCurrentIndex(lugar->findText(QStringLiteral("Madrid / Barajas")));
    EXPECT_EQ(Control<QLineEdit>(d, "Codigo")->text(), QStringLiteral("LEMD"));
    Pulsar(d, "bsSkinButton1");
    // The server saw [CODIGO] replaced by LEMD in the path.
    EXPECT_EQ(servidor.Peticiones().value(0).Ruta(), "/LEMD.TXT");
    // The page shows the report without its leading station code.
    EXPECT_EQ(Control<QLabel>(d, "MetarString")->text(),
              QStringLiteral("121030Z 35010KT 9999 FEW020 08/02 Q1020"));
    // A wind from 350 degrees blows south.
    EXPECT_EQ(Control<QLabel>(d, "DirViento")->text(), QStringLiteral("↓"));
    // The location comes from the chosen station, not from the report.
    EXPECT_EQ(Control<QLabel>(d, "Ubicacion")->text(), QStringLiteral("40-27N 003-33W M"));
    EXPECT_FALSE(Control<QLabel>(d, "Temperatura")->text().isEmpty());
    const TXClima& c = ConfigUsuario.TXClima;
    EXPECT_EQ(c.DirViento, 350);
    EXPECT_EQ(c.Grados, 8);
    // "35010KT" gives a direction of 350 and 10 knots. 10 × 1.852 = 18.52 km/h, stored as 19.
    EXPECT_EQ(c.vv, 19); // 10 knots
    EXPECT_EQ(c.Pais, QStringLiteral("España"));
    EXPECT_EQ(c.Lugar, QStringLiteral("Madrid / Barajas"));
    const auto clima = [](const char* clave) {
        return IniConfiguracion->ReadString(QStringLiteral("Clima"), QLatin1String(clave), {});
    };
    EXPECT_EQ(clima("Cadena"), QStringLiteral("121030Z 35010KT 9999 FEW020 08/02 Q1020"));
    EXPECT_EQ(clima("METAR"), QStringLiteral("LEMD"));
    EXPECT_EQ(clima("Temperatura"), c.Temperatura);
    // The next opening shows the stored reading and the chosen station.
    TFConfigurar otra(e.bd, e.principal);
    EXPECT_EQ(Control<QComboBox>(otra, "SeleccionLugar")->currentText(),
              QStringLiteral("Madrid / Barajas"));
    EXPECT_EQ(Control<QLabel>(otra, "Temperatura")->text(), c.Temperatura);
}

// A station that accepts and never answers holds nobody: the dialog answers while it waits,
// and when the reading's time is out the page says the station could not be read and the
// button is there again.
TEST(DialogoConfigurar, UnaEstacionMudaSeDejaAlAgotarSuTiempo) {
    EntornoConfigurar e;
    prueba::TServidorGuion mudo;
    TFConfigurar d(e.bd, e.principal);
    d.HayConexion = [] { return true; };
    d.PlantillaMetar = QStringLiteral("http://127.0.0.1:%1/[CODIGO].TXT").arg(mudo.Puerto());
    // A 1 s limit keeps the wait for the silent server short.
    d.LimiteLectura = std::chrono::milliseconds(1000);
    Escribir(d, "Codigo", QStringLiteral("LEMD"));
    auto* boton = Control<QAbstractButton>(d, "bsSkinButton1");
    QElapsedTimer t;
    t.start();
    boton->click();
    // The click returns within 500 ms while the reading is still running and the button is
    // disabled, so the wait happens away from the click.
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_TRUE(d.LeyendoClima());
    EXPECT_FALSE(boton->isEnabled());
    // Once the limit has passed, the reading ends well within 15 s.
    EXPECT_TRUE(prueba::EsperarHasta([&] { return !d.LeyendoClima(); }, 15000));
    // The station was tried exactly once, with no second connection.
    EXPECT_EQ(mudo.Conexiones(), 1);
    EXPECT_EQ(Control<QLabel>(d, "MetarString")->text(),
              QStringLiteral("ERROR al obtener datos de la estación indicada."));
    EXPECT_TRUE(boton->isEnabled());
}

// A station whose file holds no readable report shows no reading, never a clear sky at a
// temperature made up from the noise; that is what is stored too.
TEST(DialogoConfigurar, UnInformeIlegibleNoMuestraDatosInventados) {
    EntornoConfigurar e;
    prueba::TServidorHTTP servidor([](const prueba::TPeticionRecibida&) {
        prueba::TRespuesta r;
        // The body is HTML around tokens that do not parse as a report, even though the line
        // starts with the station code.
        r.Cuerpo = "<html>\nLEMD XXXXXX YYYYY ZZZZ M99/M99 Q9999\n</html>\n";
        return r;
    });
    TFConfigurar d(e.bd, e.principal);
    d.HayConexion = [] { return true; };
    d.PlantillaMetar = servidor.URL(QStringLiteral("/[CODIGO].TXT"));
    Escribir(d, "Codigo", QStringLiteral("LEMD"));
    Pulsar(d, "bsSkinButton1");
    EXPECT_EQ(Control<QLabel>(d, "MetarString")->text(),
              QStringLiteral("ERROR al obtener datos de la estación indicada."));
    // The sky shows "Sin datos", and every value label is empty with no picture. The file stores
    // the same "Sin datos".
    EXPECT_EQ(Control<QLabel>(d, "EstadoCielo")->text(), QStringLiteral("Sin datos"));
    for (const char* etiqueta : {"Temperatura", "Rocio", "Presion", "Sensacion", "Humedad",
                                 "Visibilidad", "Viento", "EstadoTiempo"})
        EXPECT_TRUE(Control<QLabel>(d, etiqueta)->text().isEmpty()) << etiqueta;
    EXPECT_TRUE(Control<QLabel>(d, "EtiTiempo")->pixmap().isNull());
    EXPECT_EQ(
        IniConfiguracion->ReadString(QStringLiteral("Clima"), QStringLiteral("Estado Cielo"), {}),
        QStringLiteral("Sin datos"));
}

TEST(DialogoConfigurar, ElegirEstacionPorPaisYLugar) {
    EntornoConfigurar e;
    TFConfigurar d(e.bd, e.principal);
    auto* pais = Control<QComboBox>(d, "SeleccionPais");
    // More than 100 countries are loaded from the station list.
    ASSERT_GT(pais->count(), 100);
    pais->setCurrentIndex(pais->findText(QStringLiteral("España")));
    auto* lugar = Control<QComboBox>(d, "SeleccionLugar");
    ASSERT_GT(lugar->count(), 0);
    lugar->setCurrentIndex(0);
    EXPECT_TRUE(CodigoEstacionValido(Control<QLineEdit>(d, "Codigo")->text()));
    // The code filled in is the ICAO code that BCA's METAR table holds for the chosen place.
    EXPECT_EQ(Control<QLineEdit>(d, "Codigo")->text(),
              e.bd.BCA
                  .ValorSQL(QStringLiteral("SELECT ICAO FROM METAR WHERE LUGAR = ?"),
                            {lugar->currentText()})
                  .toString());
}

TEST(DialogoConfigurar, PruebasDeSonido) {
    EntornoConfigurar e;
    TFConfigurar d(e.bd, e.principal);
    QStringList sonados;
    // Reproducir is replaced, so the test records what would play instead of hearing it.
    d.Reproducir = [&](const QString& f) { sonados << f; };
    const QString wav =
        prueba::CarpetaNueva(QStringLiteral("sonidos")) + QStringLiteral("/aviso.wav");
    prueba::EscribirFichero(wav, "RIFF");
    const struct {
        const char *caja, *boton;
    } casos[] = {{"FicAniver", "ProbarSonidoAniver"},
                 {"FicCaduca", "ProbarSonidoCaduca"},
                 {"FicSonCitas", "ProbarSonidoCitas"},
                 {"FicCumple", "ProbarSonidoCumple"}};
    for (const auto& c : casos) {
        // A missing file is tried first, and then the real one. Only the real path must be
        // recorded, once per button, so four times in all.
        Escribir(d, c.caja, wav + QStringLiteral(".no"));
        Pulsar(d, c.boton);
        Escribir(d, c.caja, wav);
        Pulsar(d, c.boton);
    }
    EXPECT_EQ(sonados, QStringList(std::size(casos), wav));
}

TEST(DialogoConfigurar, EnUnaCopiaPortableNoHayClimaNiInternet) {
    EntornoConfigurar e;
    for (bool portable : {false, true}) {
        // ModoPortable is a shared global, and each dialog is built after setting it.
        ModoPortable = portable;
        TFConfigurar d(e.bd, e.principal);
        auto* tabs = Control<QTabWidget>(d, "TABS");
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(Control(d, "TabTiempo"))), !portable);
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(Control(d, "TabInternet"))), !portable);
        EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(Control(d, "TabSkins"))));
    }
    // The global is set back so that later tests do not run portable.
    ModoPortable = false;
}

// The pages are picked from the list beside them: every page the copy has is listed by its
// name, in sight without scrolling, and a click on it shows that page.
TEST(DialogoConfigurar, CadaPaginaSeEligeEnLaListaSinDesplazarla) {
    EntornoConfigurar e;
    // The pages' pictures, as a copy of the program has them: every line shows one.
    prueba::CopiarDelPrograma({"vdrg.rcc"}, DirPrograma);
    // An icon counts as drawn if any pixel of its image has an alpha above 0.
    const auto conDibujo = [](const QIcon& icono, const QSize& tam) {
        const QImage img = icono.pixmap(tam).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 0)
                    return true;
        return false;
    };
    for (bool portable : {false, true}) {
        ModoPortable = portable;
        TFConfigurar d(e.bd, e.principal);
        // Showing the dialog and running the events lays out the list, so visualItemRect gives
        // real places.
        d.show();
        QApplication::processEvents();
        auto* tabs = Control<QTabWidget>(d, "TABS");
        auto* lista = Control<QListWidget>(d, "ListaPaginas");
        // There is one list line per tab, in the same order, since clicking line i must show tab
        // i.
        ASSERT_EQ(lista->count(), tabs->count());
        QStringList vistas;
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* fila = lista->item(i);
            // Hidden lines are the pages that a portable copy drops.
            if (fila->isHidden())
                continue;
            vistas << fila->text();
            EXPECT_TRUE(conDibujo(fila->icon(), lista->iconSize())) << fila->text().toStdString();
            const QRect sitio = lista->visualItemRect(fila);
            // A line wholly inside the viewport can be clicked without scrolling.
            EXPECT_TRUE(lista->viewport()->rect().contains(sitio)) << fila->text().toStdString();
            // The text width plus the icon width must fit in the line, so no name is cut off.
            EXPECT_LE(lista->fontMetrics().horizontalAdvance(fila->text()) +
                          lista->iconSize().width(),
                      sitio.width())
                << fila->text().toStdString();
            prueba::Clic(lista->viewport(), sitio.center());
            EXPECT_TRUE(tabs->widget(i)->isVisible()) << fila->text().toStdString();
        }
        // "General" comes first, and the rest of the names are in alphabetical order.
        QStringList esperadas = {
            "General",  "Agenda", "Archivo Contraseñas", "Citas",    "Clima", "Correo",  "Fechas",
            "Internet", "Notas",  "Passwords",           "Santoral", "Skins", "Sumadora"};
        if (portable) {
            esperadas.removeOne(QStringLiteral("Clima"));
            esperadas.removeOne(QStringLiteral("Internet"));
        }
        EXPECT_EQ(vistas, esperadas);
        // The tab bar stays hidden, so the list is the only way to change page.
        EXPECT_FALSE(tabs->tabBar()->isVisible());
    }
    ModoPortable = false;
}

// In every shipped skin the weather page's line in the list draws its picture, and the picture
// stands out from the line's ground both while another page is shown and once the line is
// clicked and chosen (the chosen line wears the skin's title colour).
TEST(DialogoConfigurar, LaLineaDelClimaMuestraSuImagenEnCadaSkin) {
    EntornoConfigurar e;
    prueba::CopiarDelPrograma({"vdrg.rcc"}, DirPrograma);
    // The program ships at least three skins.
    ASSERT_GE(prueba::SkinsDelPrograma().size(), 3);
    for (const QString& nombre : prueba::SkinsDelPrograma()) {
        SCOPED_TRACE(nombre.toStdString());
        TSkinData skin;
        ASSERT_TRUE(CargarSkin(prueba::ArchivoSkin(nombre), QString(), skin));
        // The skin is set before the dialog is built, so the list is drawn in that skin's colours.
        EstablecerSkin(skin);
        TFConfigurar d(e.bd, e.principal);
        d.show();
        QApplication::processEvents();
        auto* lista = Control<QListWidget>(d, "ListaPaginas");
        const auto clima = lista->findItems(QStringLiteral("Clima"), Qt::MatchExactly);
        ASSERT_EQ(clima.size(), 1);
        QListWidgetItem* fila = clima.first();
        const QIcon icono = fila->icon();
        // The line drawn with its picture and with an empty one of the same size.
        const auto tinta = [&] {
            const QRect sitio = lista->visualItemRect(fila);
            const auto [con, sin] = prueba::DibujarConYSin(
                lista->viewport(), [&] { fila->setIcon(prueba::IconoVacio(lista->iconSize())); },
                [&] { fila->setIcon(icono); });
            return prueba::MedirTinta(con.copy(sitio), sin.copy(sitio));
        };
        ASSERT_FALSE(fila->isSelected());
        // The contrast is measured first on the unselected line, and again once a click has
        // selected it.
        EXPECT_GE(tinta().contraste, prueba::ContrasteImagen) << "sin elegir";
        prueba::Clic(lista->viewport(), lista->visualItemRect(fila).center());
        ASSERT_TRUE(fila->isSelected());
        EXPECT_GE(tinta().contraste, prueba::ContrasteImagen) << "elegida";
    }
}

TEST(DialogoConfigurar, RestaurarValoresPorDefecto) {
    EntornoConfigurar e;
    TPrompterGuion& p = *e.programa.prompter;
    ConfigUsuario.TXNotas.Tamano = 20;
    GrabarConfiguracion();
    {
        TFConfigurar d(e.bd, e.principal);
        // "No" must leave the size of 20 and the program running.
        p.Respuestas << TRespuesta::No;
        Pulsar(d, "BotonValoresDefecto");
        EXPECT_FALSE(e.principal.Terminado);
        EXPECT_EQ(ConfigUsuario.TXNotas.Tamano, 20);
        // The dialog's value is changed to 30 before "Si", to show that it is not saved
        // afterwards.
        Control<QSpinBox>(d, "Tamano")->setValue(30);
        p.Respuestas << TRespuesta::Si;
        Pulsar(d, "BotonValoresDefecto");
        EXPECT_EQ(p.Mostrados.last(),
                  QStringLiteral("Se va a proceder a restaurar los valores de configuración\r\npor "
                                 "defecto. ¿Desea volver a los valores por defecto?"));
        // Restoring ends the main window; Terminado is set.
        EXPECT_TRUE(e.principal.Terminado);
    }
    // The defaults were written; the dialog's values were not copied back over them.
    TvdrIniFile ini(DirUsuario + FicheroIni);
    // The file holds 10, not 30 or 20, so closing the dialog did not write its values over the
    // defaults.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Notas"), QStringLiteral("Tamano"), 0), 10);
}

TEST(DialogoConfigurar, SkinsDeLaCarpeta) {
    EntornoConfigurar e;
    QDir().mkpath(DirSkins);
    QImage vista(40, 30, QImage::Format_RGB32);
    vista.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    vista.save(&b, "JPG");
    TZipFile zip;
    // A 40×30 JPEG named vista.jpg, zipped, makes a skin with a preview picture.
    zip.AddFile(QStringLiteral("vista.jpg"), 0);
    zip.SetUncompressed(0, jpeg);
    zip.SaveToFile(DirSkins + QStringLiteral("Océano.skn"));
    // "Roto.skn" is not a zip, and "Notas.txt" lacks the .skn extension.
    prueba::EscribirFichero(DirSkins + QStringLiteral("Roto.skn"), "no es un zip");
    prueba::EscribirFichero(DirSkins + QStringLiteral("Notas.txt"), "x");

    TFConfigurar d(e.bd, e.principal);
    auto* lista = Control<QListWidget>(d, "ListaSkins");
    QStringList nombres;
    for (int i = 0; i < lista->count(); ++i)
        nombres << lista->item(i)->text();
    // Skins are listed by name without their extension. The broken one is still listed, but it has
    // no picture.
    EXPECT_EQ(nombres, (QStringList{QStringLiteral("Océano"), QStringLiteral("Roto")}));
    lista->setCurrentRow(0);
    EXPECT_FALSE(Control<QLabel>(d, "ImagenSkin")->pixmap().isNull());
    lista->setCurrentRow(1);
    EXPECT_TRUE(Control<QLabel>(d, "ImagenSkin")->pixmap().isNull());

    lista->setCurrentRow(0);
    // Size index 1 is chosen before applying.
    Control<QComboBox>(d, "TamanoSkin")->setCurrentIndex(1);
    Pulsar(d, "SkinAplicar");
    EXPECT_EQ(e.principal.Skins, 1);
    EXPECT_EQ(Control<QLabel>(d, "ResActual")->text(), QStringLiteral("850x638"));
    EXPECT_EQ(IniConfiguracion->ReadString(QStringLiteral("Skin"), QStringLiteral("Nombre"), {}),
              QStringLiteral("Océano"));
    // The main window's Skins count reaches 1. The file stores the skin's name, and Ancho holds
    // the chosen size index, 1.
    EXPECT_EQ(IniConfiguracion->ReadInteger(QStringLiteral("Skin"), QStringLiteral("Ancho"), -1),
              1);
}

} // namespace
