/*
 * Tests how the start-up settings are set up, saved and shut down. InicializarConstantes fixes the
 * program, user, data, skins and backup folders, opens LogErrores and reads the ini into
 * ConfigUsuario. GrabarConfiguracion writes the ini back, and FinalizarConstantes ends the round.
 * Most tests take a program folder from Programa() and hold a Finalizar guard, so shutdown runs
 * even when an ASSERT leaves the test early. The cases cover the normal and portable layouts, the
 * previous release's ini, folders read ahead, defaults against reset values, a save-and-read round
 * trip, rejected data folders and out-of-range numbers.
 */
#include "Constantes.h"
#include "entorno.h"
#include "vdrcarpetas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>

namespace {
// The trailing slash lets tests compare DirPrograma with prog directly and build DirSkins as prog
// + "Skins7/".
QString Programa() {
    return prueba::CarpetaNueva(QStringLiteral("programa")) + QLatin1Char('/');
}

// The destructor calls FinalizarConstantes whenever the guard leaves scope, so one test's state is
// closed before the next test starts.
struct Finalizar {
    ~Finalizar() { FinalizarConstantes(); }
};
} // namespace

// Here no Zentilo7.ini sits in the program folder, so the install is not portable. The user folder
// goes under ~/.config and is created, data goes under ~/Documents, and the log's last line is the
// version banner.
TEST(Configuracion, CarpetasNormales) {
    const QString prog = Programa();
    Finalizar f;
    InicializarConstantes(prog);
    EXPECT_FALSE(ModoPortable);
    EXPECT_EQ(DirPrograma, prog);
    EXPECT_EQ(DirUsuario, prueba::Home() + QStringLiteral("/.config/Zentilo/"));
    EXPECT_TRUE(QDir(DirUsuario).exists());
    EXPECT_EQ(DirDatos, prueba::Home() + QStringLiteral("/Documents/Zentilo 7/"));
    EXPECT_EQ(DirSkins, prog + QStringLiteral("Skins7/"));
    EXPECT_EQ(DirBackups, DirDatos + QStringLiteral("Backups/"));
    EXPECT_EQ(DirAnterior, DirDatos + QStringLiteral("Anterior/"));
    EXPECT_EQ(ConfigUsuario.TXBackup.Directorio, DirDatos + QStringLiteral("Backups/"));
    ASSERT_TRUE(LogErrores);
    EXPECT_EQ(LogErrores->FileName, DirUsuario + QStringLiteral("Zentilo.log"));
    EXPECT_TRUE(LogErrores->Lineas().last().startsWith(QStringLiteral(">>>> Zentilo 7.3.5.3224 ")));
}

TEST(Configuracion, CopiaPortableNoTocaLasCarpetasDelUsuario) {
    const QString prog = Programa();
    prueba::EscribirFichero(prog + QStringLiteral("Zentilo7.ini"),
                            "[Inicio]\r\nBase Datos=/otro/\r\n");
    // Both home folders are removed first, so the checks at 152 and 153 prove that portable mode
    // created neither of them.
    QDir(prueba::Home() + QStringLiteral("/.config")).removeRecursively();
    QDir(prueba::Home() + QStringLiteral("/Documents")).removeRecursively();
    InicializarConstantes(prog);
    EXPECT_TRUE(ModoPortable);
    EXPECT_EQ(DirUsuario, prog);
    EXPECT_EQ(DirDatos, prog + QStringLiteral("BD/"));
    ConfigUsuario.TXZentilo.Sabados = true;
    GrabarConfiguracion();
    // Shutdown is called by hand instead of through a guard, so the checks below run on the log
    // and ini left on disk afterwards.
    FinalizarConstantes();
    EXPECT_FALSE(QDir(prueba::Home() + QStringLiteral("/.config")).exists());
    EXPECT_FALSE(QDir(prueba::Home() + QStringLiteral("/Documents")).exists());
    EXPECT_TRUE(QFile::exists(prog + QStringLiteral("Zentilo.log")));
    const QString ini =
        QString::fromUtf8(prueba::LeerFichero(prog + QStringLiteral("Zentilo7.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Sabados=1\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Base Datos=") + prog + QStringLiteral("BD/\r\n")));
}

// An older release's Zentilo.ini in the user folder is copied to Zentilo7.ini, and its Sabados=1
// is read.
TEST(Configuracion, IniDeLaVersionAnteriorSeCopia) {
    const QString usuario = prueba::Home() + QStringLiteral("/.config/Zentilo/");
    prueba::EscribirFichero(usuario + QStringLiteral("Zentilo.ini"), "[Zentilo]\r\nSabados=1\r\n");
    Finalizar f;
    InicializarConstantes(Programa());
    EXPECT_TRUE(QFile::exists(usuario + QStringLiteral("Zentilo7.ini")));
    EXPECT_TRUE(ConfigUsuario.TXZentilo.Sabados);
}

// The folders read ahead, before the application exists, are those the settings then fix, and
// reading them ahead writes nothing: no settings folder, no copy of an older release's file.
TEST(Configuracion, LasCarpetasLeidasDeAntemanoSonLasQueSeFijan) {
    const QString usuario = prueba::Home() + QStringLiteral("/.config/Zentilo/");
    // A null fichero means no settings file at all. "portable" puts the contents in the program
    // folder's Zentilo7.ini; any other name is written in the user folder.
    const struct {
        const char* caso;
        const char* fichero; // in the settings folder, or "portable" in the program's
        QByteArray contenido;
    } casos[] = {
        {"sin ajustes", nullptr, {}},
        {"carpeta elegida", "Zentilo7.ini", "[Inicio]\r\nBase Datos=/elegida/\r\n"},
        {"ajustes de la version anterior", "Zentilo.ini", "[Inicio]\r\nBase Datos=/vieja/\r\n"},
        {"copia portable", "portable", "[Inicio]\r\nBase Datos=/otro/\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // .config is cleared on every round, so a file from an earlier case cannot leak in and the
        // existence check at 195 depends only on this case.
        QDir(prueba::Home() + QStringLiteral("/.config")).removeRecursively();
        const QString prog = Programa();
        if (c.fichero && QByteArray(c.fichero) == "portable")
            prueba::EscribirFichero(prog + QStringLiteral("Zentilo7.ini"), c.contenido);
        else if (c.fichero)
            prueba::EscribirFichero(usuario + QString::fromLatin1(c.fichero), c.contenido);
        const QStringList antes = QDir(usuario).entryList(QDir::Files);
        // CarpetasConfiguradas runs before InicializarConstantes. The two checks after it show
        // that it wrote nothing: the user folder exists only when the case itself put a file
        // there.
        const TCarpetasConfiguradas leidas = CarpetasConfiguradas(prog);
        EXPECT_EQ(QDir(usuario).entryList(QDir::Files), antes);
        EXPECT_EQ(QDir(usuario).exists(), c.fichero && QByteArray(c.fichero) != "portable");
        // The guard is declared inside the loop, so each case shuts down at the end of its own
        // iteration.
        Finalizar f;
        InicializarConstantes(prog);
        EXPECT_EQ(leidas.Programa, DirPrograma);
        EXPECT_EQ(leidas.Datos, DirDatos);
    }
}

// Defaults for missing keys differ from ConfiguracionPorDefecto's reset values. For example,
// FontSize is 12 against 10, and DivisionHora is 1 against 4.
TEST(Configuracion, DefectosYValoresDeReinicio) {
    Finalizar f;
    InicializarConstantes(Programa());
    const TUsuario& u = ConfigUsuario;
    // Missing keys: the defaults.
    EXPECT_EQ(u.TXSkin.FontSize, 12);
    EXPECT_EQ(u.TXCitas.DivisionHora, 1);
    EXPECT_TRUE(u.TXBackup.Eliminar);
    EXPECT_EQ(u.TXReloj.SincroFecha, QString(8, QLatin1Char(' ')));
    // The default is the day before today, Date() - 1.
    EXPECT_EQ(u.TXAniversarios.MostradoFecha, Date() - 1);
    EXPECT_EQ(u.TXInicio.WebSoporte, WebSoporteDefecto);
    EXPECT_EQ(u.TXReloj.Servidor, ServidorHoraDefecto);
    EXPECT_DOUBLE_EQ(u.TXSumadora.IVA, 16.0);
    EXPECT_EQ(u.TXSkin.ColorInicial, 0x00949694);

    // These fields are set before the reset so the checks after it show which ones survive it.
    ConfigUsuario.TXClima.Pais = QStringLiteral("España");
    ConfigUsuario.TXClima.METAR = QStringLiteral("LEMD");
    ConfigUsuario.TXClima.Temperatura = QStringLiteral("12 ºC");
    ConfigUsuario.TXSkin.ColorFondoReloj = 0x111111;
    ConfiguracionPorDefecto();
    EXPECT_EQ(u.TXSkin.FontSize, 10);
    EXPECT_EQ(u.TXCitas.DivisionHora, 4);
    EXPECT_FALSE(u.TXBackup.Eliminar);
    EXPECT_EQ(u.TXReloj.SincroFecha, QString());
    EXPECT_EQ(u.TXReloj.Servidor, ServidorHoraReset);
    // The station stays, the last reading goes; the skin's clock colours stay.
    EXPECT_EQ(u.TXClima.Pais, QStringLiteral("España"));
    EXPECT_EQ(u.TXClima.METAR, QStringLiteral("LEMD"));
    EXPECT_TRUE(u.TXClima.Temperatura.isEmpty());
    EXPECT_EQ(u.TXSkin.ColorFondoReloj, 0x111111);
    EXPECT_EQ(u.TXCorreo.PuertoSMTP, 25);
    EXPECT_EQ(u.TXCorreo.PuertoPOP3, 110);
}

TEST(Configuracion, ReinicioGrabarYLeerDanLosMismosValores) {
    const QString prog = Programa();
    InicializarConstantes(prog);
    ConfiguracionPorDefecto();
    ConfigUsuario.TXSumadora.IVA = 21.5;
    ConfigUsuario.TXNotas.Letra = QStringLiteral("DejaVu Sans");
    ConfigUsuario.TXFondo.ColorTexto = 0x00ABCDEF;
    ConfigUsuario.TXClima.Grados = -3;
    ConfigUsuario.TXAniversarios.FicSonido = QStringLiteral("  /tmp/a.wav ");
    const TUsuario antes = ConfigUsuario;
    GrabarConfiguracion();
    FinalizarConstantes();

    // ConfigUsuario is emptied, so every value checked below can only come from the saved file.
    ConfigUsuario = TUsuario{};
    Finalizar f;
    InicializarConstantes(prog);
    const TUsuario& d = ConfigUsuario;
    EXPECT_EQ(d.TXSkin.FontSize, 10);
    EXPECT_EQ(d.TXCitas.DivisionHora, 4);
    EXPECT_FALSE(d.TXBackup.Eliminar);
    EXPECT_EQ(d.TXReloj.SincroFecha, QString());
    EXPECT_DOUBLE_EQ(d.TXSumadora.IVA, 21.5);
    EXPECT_EQ(d.TXNotas.Letra, antes.TXNotas.Letra);
    EXPECT_EQ(d.TXFondo.ColorTexto, 0x00ABCDEF);
    EXPECT_EQ(d.TXClima.Grados, -3);
    EXPECT_EQ(d.TXAniversarios.FicSonido, QStringLiteral("/tmp/a.wav"));
    EXPECT_EQ(d.TXAniversarios.MostradoFecha, antes.TXAniversarios.MostradoFecha);
    EXPECT_EQ(d.TXReloj.Servidor, ServidorHoraReset);
    EXPECT_EQ(IniConfiguracion->ReadString(QStringLiteral("Inicio"), QStringLiteral("Direc"), {}),
              prog);

    // Saving fills in a numbered list of 16 appointment classes: index 0 is "Sin clasificar", 5 is
    // "Familiar" and 15 is "...".
    QStringList clases;
    IniConfiguracion->ReadNumberedList(QStringLiteral("Clases de citas"), clases, {});
    ASSERT_EQ(clases.size(), 16);
    EXPECT_EQ(clases[0], QStringLiteral("Sin clasificar"));
    EXPECT_EQ(clases[5], QStringLiteral("Familiar"));
    EXPECT_EQ(clases[15], QStringLiteral("..."));
}

// When the user's file already has a class list, saving keeps it as it is, here the single entry
// "Mias".
TEST(Configuracion, LasClasesDelUsuarioNoSeSobrescriben) {
    const QString usuario = prueba::Home() + QStringLiteral("/.config/Zentilo/");
    prueba::EscribirFichero(usuario + QStringLiteral("Zentilo7.ini"),
                            "[Clases de citas]\r\nNumero=1\r\n1=Mias\r\n");
    Finalizar f;
    InicializarConstantes(Programa());
    GrabarConfiguracion();
    QStringList clases;
    IniConfiguracion->ReadNumberedList(QStringLiteral("Clases de citas"), clases, {});
    EXPECT_EQ(clases, QStringList{QStringLiteral("Mias")});
}

TEST(Configuracion, DigitosYCeros) {
    // SoloDigitos keeps digits only, so "+34 (91) 555-12-34" becomes "34915551234". RellenarCeros
    // pads on the left up to the width but never cuts a longer string.
    EXPECT_EQ(SoloDigitos(QStringLiteral("+34 (91) 555-12-34")), QStringLiteral("34915551234"));
    EXPECT_EQ(SoloDigitos(QString()), QString());
    EXPECT_EQ(RellenarCeros(QStringLiteral("7"), 2), QStringLiteral("07"));
    EXPECT_EQ(RellenarCeros(QStringLiteral("12345"), 2), QStringLiteral("12345"));
    EXPECT_EQ(TemasAyuda::Todos().size(), 19);
}

// A data folder longer than any file system holds is a bad setting: the default folder is used
// (and saved at the end), the log says so in one short line, and start-up stays quick.
TEST(Configuracion, CarpetaDeDatosImposibleSeRechaza) {
    const QString usuario = prueba::Home() + QStringLiteral("/.config/Zentilo/");
    const struct {
        const char* nombre;
        QString carpeta;
    } casos[] = {
        {"diez megas", QStringLiteral("/") + QString(10 * 1024 * 1024, QLatin1Char('a'))},
        {"un nombre de mas de 255 bytes",
         QStringLiteral("/datos/") + QString(200, QChar(0x00F1)) + QLatin1Char('/')},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscribirFichero(usuario + QStringLiteral("Zentilo7.ini"),
                                "[Inicio]\r\nBase Datos=" + c.carpeta.toUtf8() + "\r\n");
        // The old log is removed, so the warning count and the log size at 322 belong to this
        // round only.
        QFile::remove(usuario + QStringLiteral("Zentilo.log"));
        {
            Finalizar f;
            InicializarConstantes(Programa());
            EXPECT_EQ(DirDatos, prueba::Home() + QStringLiteral("/Documents/Zentilo 7/"));
            const QStringList avisos = LogErrores->Lineas().filter(QStringLiteral("Base Datos"));
            ASSERT_EQ(avisos.size(), 1);
            // A short warning line means the rejected path is not copied into the log in full.
            EXPECT_LT(avisos.first().size(), 300);
            GrabarConfiguracion();
        }
        EXPECT_LT(QFileInfo(usuario + QStringLiteral("Zentilo.log")).size(), 2000);
        const QByteArray ini = prueba::LeerFichero(usuario + QStringLiteral("Zentilo7.ini"));
        EXPECT_TRUE(
            ini.contains("Base Datos=" + prueba::Home().toUtf8() + "/Documents/Zentilo 7/\r\n"));
    }
    // 255 ASCII characters in one name are accepted, so the limit sits exactly at 255 bytes per
    // name.
    EXPECT_TRUE(RutaAdmisible(QStringLiteral("/datos/") + QString(255, QLatin1Char('n'))));
}

// Every number the settings dialog edits between limits is read between them: a value out of
// range in the file (by hand, another program) takes the key's default, with one log line
// for it; the limits themselves are good values.
TEST(Configuracion, NumerosFueraDeLimitesTomanElValorPorDefecto) {
    // fuera is a value just out of range, and limite is an edge value that must be accepted. campo
    // reads the field as a double, and defecto is the key's default.
    struct Caso {
        const char* seccion;
        const char* clave;
        const char* fuera;
        const char* limite;
        std::function<double()> campo;
        double defecto;
    };
    const TUsuario& u = ConfigUsuario;
    const Caso casos[] = {
        {"Backup", "Dias", "-30", "60", [&] { return u.TXBackup.Dias; }, 15},
        {"Citas", "Borrar Dias", "-3650", "5", [&] { return u.TXCitas.BorrarDias; }, 365},
        {"Citas", "Minutos", "31", "0", [&] { return u.TXCitas.Minutos; }, 5},
        {"Citas", "Permanecer", "9", "300", [&] { return u.TXCitas.Permanecer; }, 100},
        {"Citas", "Laboral Desde", "-1", "23", [&] { return u.TXCitas.LaboralDesde; }, 8},
        {"Citas", "Laboral Hasta", "24", "0", [&] { return u.TXCitas.LaboralHasta; }, 21},
        {"Citas", "Division Hora", "6", "5", [&] { return u.TXCitas.DivisionHora; }, 1},
        {"Citas", "Tipo Visor", "-1", "5", [&] { return u.TXCitas.TipoVisor; }, 0},
        {"Aniversarios", "Dias", "-5", "30", [&] { return u.TXAniversarios.Dias; }, 5},
        {"Aniversarios", "Permanecer", "0", "10", [&] { return u.TXAniversarios.Permanecer; }, 100},
        {"Caducas", "Dias", "99", "0", [&] { return u.TXCaducas.Dias; }, 10},
        {"Caducas", "Permanecer", "301", "300", [&] { return u.TXCaducas.Permanecer; }, 100},
        {"Cumple", "Dias", "-1", "30", [&] { return u.TXCumple.Dias; }, 5},
        {"Cumple", "Permanecer", "-100", "10", [&] { return u.TXCumple.Permanecer; }, 100},
        {"Notas", "Tamano", "5", "72", [&] { return u.TXNotas.Tamano; }, 10},
        {"Notas", "Borrar Dias", "-365", "10", [&] { return u.TXNotas.BorrarDias; }, 365},
        {"Skin", "Font Size", "40", "16", [&] { return u.TXSkin.FontSize; }, 12},
        {"Skin", "Tipo Indicador", "2", "0", [&] { return u.TXSkin.TipoIndicador; }, 1},
        {"Sumadora", "Decimales", "12", "9", [&] { return u.TXSumadora.Decimales; }, 3},
        {"Sumadora", "IVA", "-4", "25", [&] { return u.TXSumadora.IVA; }, 16},
        {"Fondo", "Transparencia", "300", "-255", [&] { return u.TXFondo.Transparencia; }, 0},
        {"Fondo", "MI", "-5", "0", [&] { return u.TXFondo.MI; }, 0},
    };
    const QString ruta = prueba::Home() + QStringLiteral("/.config/Zentilo/Zentilo7.ini");
    QDir().mkpath(QFileInfo(ruta).path());
    // In the first round every key is out of range and must read as its default with one log line.
    // In the second round every key holds a limit and must be kept with no log line.
    for (const bool dentro : {false, true}) {
        // The QMap gathers each section's keys into one block, so each section header is written
        // only once, in sorted order.
        QMap<QByteArray, QByteArray> secciones;
        for (const Caso& c : casos)
            secciones[c.seccion] +=
                QByteArray(c.clave) + "=" + (dentro ? c.limite : c.fuera) + "\r\n";
        QByteArray texto;
        for (auto it = secciones.cbegin(); it != secciones.cend(); ++it)
            texto += "[" + it.key() + "]\r\n" + it.value();
        prueba::EscribirFichero(ruta, texto);
        QFile::remove(QFileInfo(ruta).path() + QStringLiteral("/Zentilo.log"));
        Finalizar f;
        InicializarConstantes(Programa());
        for (const Caso& c : casos) {
            // The searched text has the form "[Citas] Minutos=31", using the out-of-range value.
            // In the limits round that text must not appear at all.
            const QString linea =
                QStringLiteral("[%1] %2=%3")
                    .arg(QLatin1String(c.seccion), QLatin1String(c.clave), QLatin1String(c.fuera));
            const qsizetype lineas = LogErrores->Lineas().filter(linea).size();
            EXPECT_EQ(c.campo(), dentro ? QByteArray(c.limite).toDouble() : c.defecto)
                << c.seccion << " " << c.clave;
            EXPECT_EQ(lineas, dentro ? 0 : 1) << c.seccion << " " << c.clave;
        }
        // The settings dialog reads the file again: nothing more is logged.
        const qsizetype antes = LogErrores->Lineas().size();
        LeerConfiguracion();
        EXPECT_EQ(LogErrores->Lineas().size(), antes);
    }
    // The file is removed so its values cannot reach later tests.
    QFile::remove(ruta);
}
