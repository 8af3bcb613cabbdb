// The support tool's settings, report, mail and compaction, without the window.
#include "InformeSoporte.h"
#include "soporte_prueba.h"
#include "vdrcarpetas.h"
#include "vdrcorreo.h"
#include "vdrprocesos.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Every field is filled in, so the report prints all its lines. TamanoBD is 3 * 1048576 / 2 =
// 1572864 bytes, which the report shows as "1,50 MB".
TDatosInforme DatosCompletos() {
    TDatosInforme d;
    d.SistemaOperativo = QStringLiteral("Debian GNU/Linux 12 (bookworm), Linux 6.1.0");
    d.Pantalla = QSize(1920, 1080);
    d.Ppp = 96;
    d.DirPrograma = QStringLiteral("/opt/zentilo/");
    d.DirDatos = QStringLiteral("/home/ana/Documentos/Zentilo 7/");
    d.VersionZentilo = QStringLiteral("7.3.5.0");
    d.ExisteBD = true;
    d.Skin = QStringLiteral("Estandar");
    d.ExisteSkin = true;
    d.WebSoporte = QStringLiteral("https://soporte.zentilo.example");
    d.Inicio.ConSistema = true;
    d.Inicio.Minimizado = true;
    d.Inicio.Reducido = false;
    d.Inicio.Actualizaciones = true;
    d.VersionBD = 21;
    d.TamanoBD = 3 * 1048576 / 2;
    return d;
}

} // namespace

TEST(InformeSoporte, LineasEnOrdenConEtiquetasDe23Caracteres) {
    // Each label is padded to 23 characters. "Sistema Operativo:" has 18, so 5 spaces follow it;
    // "Versión Base de Datos:" has 22, so 1 space follows it.
    const QStringList esperado{
        QStringLiteral("CONFIGURACIÓN ZENTILO"),
        QStringLiteral("------------------------"),
        QString(),
        QStringLiteral("Sistema Operativo:     Debian GNU/Linux 12 (bookworm), Linux 6.1.0"),
        QStringLiteral("Resolución Pantalla:   1920x1080    96 ppp"),
        QStringLiteral("Directorio Aplicación: /opt/zentilo/"),
        QStringLiteral("Versión Zentilo:       7.3.5.0"),
        QStringLiteral("Base de Datos:         /home/ana/Documentos/Zentilo 7/"),
        QStringLiteral("Skin utilizado:        Estandar"),
        QStringLiteral("Web de soporte:        https://soporte.zentilo.example"),
        QStringLiteral("Inicio:                Iniciar con el sistema (minimizado) con "
                       "actualizaciones automáticas."),
        QStringLiteral("Versión Base de Datos: 21"),
        QStringLiteral("Tamaño Base de Datos:  1,50 MB"),
    };
    EXPECT_EQ(InformeConfiguracion(DatosCompletos()), esperado);
}

TEST(InformeSoporte, LoQueFaltaSeMarcaOSeOmite) {
    // Each change below removes or marks one piece. An empty version string and unset optionals
    // drop their lines. ExisteBD false appends "(no encontrada)" right after the path, with no
    // space. ExisteBCO adds a passwords line. A missing skin is marked in its line and reported
    // again in the closing section.
    TDatosInforme d = DatosCompletos();
    d.VersionZentilo.clear();
    d.ExisteBD = false;
    d.VersionBD.reset();
    d.TamanoBD.reset();
    d.ExisteBCO = true;
    d.Skin = QStringLiteral("Azul");
    d.ExisteSkin = false;
    // The start options are reset first, so only Reducido is on; the line then ends in "(reducido)
    // " with a trailing space.
    d.Inicio = TXInicio{};
    d.Inicio.ConSistema = false;
    d.Inicio.Actualizaciones = false;
    d.Inicio.Reducido = true;
    const QStringList r = InformeConfiguracion(d);
    const QString texto = r.join(QLatin1Char('\n'));
    EXPECT_FALSE(texto.contains(QStringLiteral("Versión Zentilo:")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Versión Base de Datos:")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Tamaño Base de Datos:")));
    EXPECT_TRUE(r.contains(QStringLiteral("Base de Datos:         /home/ana/Documentos/Zentilo "
                                          "7/(no encontrada)")));
    EXPECT_TRUE(
        r.contains(QStringLiteral("BD Contraseñas:        Existe BD auxiliar de contraseñas.")));
    EXPECT_TRUE(r.contains(QStringLiteral("Skin utilizado:        Azul  (no se encuentra)")));
    EXPECT_TRUE(r.contains(QStringLiteral("Inicio:                (reducido) ")));
    // The problem section closes the report, with its one line.
    const QStringList final{QString(),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("Errores encontrados en la configuración"),
                            QString(39, QLatin1Char('-')),
                            QString(),
                            QStringLiteral("El Skin utilizado \"Azul\" no se encuentra."),
                            QString()};
    // Compares only the last final.size() lines of the report.
    EXPECT_EQ(r.mid(r.size() - final.size()), final);
}

TEST(InformeSoporte, TamanoEnMegas) {
    // Bytes are divided by 1048576 and shown with two decimals and a comma. 10 * 1048576 + 524288
    // + 1000 = 11011048 bytes is 10.5009…, shown as "10,50 MB".
    EXPECT_EQ(TextoTamano(0), QStringLiteral("0,00 MB"));
    EXPECT_EQ(TextoTamano(1048576), QStringLiteral("1,00 MB"));
    EXPECT_EQ(TextoTamano(10 * 1048576 + 524288 + 1000), QStringLiteral("10,50 MB"));
}

TEST(InformeSoporte, DireccionDeLaWebDeSoporte) {
    const struct {
        const char* ajuste;
        const char* esperado;
    } casos[] = {
        {"", "https://soporte.zentilo.example/index.html?opc=sop"},
        {"https://ayuda.example.org", "https://ayuda.example.org/index.html?opc=sop"},
        {"http://ayuda.example.org/z/", "http://ayuda.example.org/z/index.html?opc=sop"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://ayuda.example.org", ""},
        {"ayuda.example.org", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DireccionSoporte(QString::fromUtf8(c.ajuste)).toString(),
                  QString::fromUtf8(c.esperado))
            << c.ajuste;
}

// No settings file anywhere: the documents folder's data folder, no database there.
TEST(ConfiguracionSoporte, SinIniLaCarpetaDeDatosEsLaDeDocumentos) {
    // Soporte sets the database key and a fresh program folder, and initialises the tool; its
    // destructor finalises it.
    Soporte s;
    CargarConfiguracionSoporte();
    EXPECT_FALSE(ModoPortable);
    // With no settings file the tool is not portable, and the data folder is "Zentilo 7/" inside
    // the documents folder.
    EXPECT_EQ(DirDatos, GetPathDocuments() + QStringLiteral("Zentilo 7/"));
    const QStringList r = InformeConfiguracion(DatosInforme(nullptr));
    EXPECT_TRUE(r.contains(QStringLiteral("Base de Datos:         ") + DirDatos +
                           QStringLiteral("(no encontrada)")));
    EXPECT_FALSE(r.join(QLatin1Char('\n')).contains(QStringLiteral("Versión Base de Datos:")));
    EXPECT_FALSE(r.join(QLatin1Char('\n')).contains(QStringLiteral("Tamaño Base de Datos:")));
    EXPECT_TRUE(s.prompter->Mostrados.isEmpty());
}

// The previous release's file is read when it is the only one, and never written.
TEST(ConfiguracionSoporte, LeeZentiloIniSinEscribirlo) {
    const QString datos = prueba::CarpetaNueva(QStringLiteral("datos")) + QLatin1Char('/');
    const QByteArray ini = "[Inicio]\r\nBase Datos=" + datos.toUtf8() +
                           "\r\nCon Sistema=0\r\nReducido=1\r\n[Internet]\r\nWeb "
                           "Soporte=https://ayuda.example.org\r\n[Skin]\r\nNombre=Azul\r\n";
    {
        Soporte s;
        EscribirIni(ini);
        CrearDataDB(datos, 21);
        CargarConfiguracionSoporte();
        EXPECT_EQ(DirDatos, datos);
        EXPECT_EQ(ConfigUsuario.TXSkin.Nombre, QStringLiteral("Azul"));

        const QStringList r = InformeConfiguracion(DatosInforme(nullptr));
        EXPECT_TRUE(r.contains(QStringLiteral("Base de Datos:         ") + datos));
        EXPECT_TRUE(r.contains(QStringLiteral("Web de soporte:        https://ayuda.example.org")));
        // Con Sistema=0 and Reducido=1 give "(reducido) " followed by the updates clause, which is
        // kept because the file doesn't set it.
        EXPECT_TRUE(r.contains(QStringLiteral("Inicio:                (reducido) con "
                                              "actualizaciones automáticas.")));
        EXPECT_TRUE(r.contains(QStringLiteral("Versión Base de Datos: 21")));
        // Azul is not installed in the test's program folder, so it is reported as a problem.
        EXPECT_TRUE(r.contains(QStringLiteral("El Skin utilizado \"Azul\" no se encuentra.")));
    }
    EXPECT_EQ(prueba::LeerFichero(CarpetaUsuarioZentilo() + FicheroIniAnterior), ini);
}

// The file the main program writes wins over the previous release's, and neither is written.
TEST(ConfiguracionSoporte, LeeLaConfiguracionActualDelPrograma) {
    const QByteArray anterior = "[Skin]\r\nNombre=Antiguo\r\n";
    const QByteArray actual = "[Skin]\r\nNombre=Actual\r\n";
    {
        Soporte s;
        EscribirIni(anterior);
        prueba::EscribirFichero(CarpetaUsuarioZentilo() + FicheroIni, actual);
        CargarConfiguracionSoporte();
        // Both files exist and the main program's file (FicheroIni) is the one read.
        EXPECT_EQ(ConfigUsuario.TXSkin.Nombre, QStringLiteral("Actual"));
    }
    EXPECT_EQ(prueba::LeerFichero(CarpetaUsuarioZentilo() + FicheroIniAnterior), anterior);
    EXPECT_EQ(prueba::LeerFichero(CarpetaUsuarioZentilo() + FicheroIni), actual);

    // A portable copy of this release keeps "Zentilo7.ini" beside the program.
    const QString programa = prueba::CarpetaNueva(QStringLiteral("portable7")) + QLatin1Char('/');
    // A settings file beside the program makes the tool portable, and the data folder becomes
    // "BD/" inside the program folder.
    prueba::EscribirFichero(programa + FicheroIni, actual);
    // This is called outside Soporte, so the test finalises it itself.
    InicializarConstantesSoporte(programa);
    EXPECT_TRUE(ModoPortable);
    EXPECT_EQ(DirDatos, programa + QStringLiteral("BD/"));
    EXPECT_EQ(ConfigUsuario.TXSkin.Nombre, QStringLiteral("Actual"));
    FinalizarConstantesSoporte();
}

TEST(ConfiguracionSoporte, PortableConZentiloIniEnLaCarpetaDelPrograma) {
    const QString programa = prueba::CarpetaNueva(QStringLiteral("portable")) + QLatin1Char('/');
    prueba::EscribirFichero(programa + FicheroIniAnterior, "[Skin]\r\nNombre=Azul\r\n");
    InicializarConstantesSoporte(programa);
    EXPECT_TRUE(ModoPortable);
    // When portable, the user folder is the program folder, and the log written when the tool
    // finalises lands there too.
    EXPECT_EQ(DirUsuario, programa);
    EXPECT_EQ(DirDatos, programa + QStringLiteral("BD/"));
    EXPECT_EQ(ConfigUsuario.TXSkin.Nombre, QStringLiteral("Azul"));
    FinalizarConstantesSoporte();
    EXPECT_TRUE(QFileInfo::exists(programa + FicheroLog));
}

// The run forms its own block after what the log held.
TEST(ConfiguracionSoporte, ElRegistroRecibeElBloqueDeLaHerramienta) {
    // No Soporte here: the tool is initialised and finalised directly over an existing log.
    const QString log = CarpetaUsuarioZentilo() + FicheroLog;
    QDir().mkpath(CarpetaUsuarioZentilo());
    prueba::EscribirFichero(log, "linea anterior\r\n");
    InicializarConstantesSoporte(prueba::CarpetaNueva(QStringLiteral("prog")));
    FinalizarConstantesSoporte();
    const QString texto = QString::fromUtf8(prueba::LeerFichero(log));
    // Earlier content stays first. The run adds a block after it, opening with a ">>>> " line that
    // carries the version and closing with a "<<<< " line.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("linea anterior\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral(">>>> Zentilo 7.2.0.2841")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<<<< Zentilo")));
}

TEST(ConfiguracionSoporte, LosTemporalesDeLaEjecucionSeBorran) {
    QString datos, temporales[2];
    {
        Soporte s;
        datos = DirDatos;
        QDir().mkpath(datos);
        // Both temporary names are placed in the data folder while the tool is running; after the
        // scope, finalising must have deleted both.
        temporales[0] = datos + FicheroTemporalBD;
        temporales[1] = datos + FicheroTemporal;
        EXPECT_TRUE(FicheroTemporalBD.endsWith(QStringLiteral(".db")));
        EXPECT_TRUE(FicheroTemporal.endsWith(QStringLiteral(".file")));
        for (const QString& t : temporales)
            prueba::EscribirFichero(t, "x");
    }
    for (const QString& t : temporales)
        EXPECT_FALSE(QFileInfo::exists(t)) << t.toStdString();
}

// A file that is not our database: no version, the failure logged without the key.
TEST(BaseDatosSoporte, VersionIlegibleSeRegistraSinLaClave) {
    Soporte s;
    const QString datos = prueba::CarpetaNueva(QStringLiteral("datos")) + QLatin1Char('/');
    // 4096 bytes of 'x' are not a database, so reading the version gives an empty optional.
    prueba::EscribirFichero(datos + FicheroBDUS, QByteArray(4096, 'x'));
    EXPECT_FALSE(LeerVersionBD(datos, DirPrograma).has_value());
    const QString log = LogErrores->Lineas().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Obteniendo versión de la base de datos.")));
    // The failed step is logged, but the key must not appear in the log in any letter case.
    EXPECT_FALSE(log.contains(QLatin1String(ClavePrueba), Qt::CaseInsensitive));
}

TEST(BaseDatosSoporte, CompactarRecuperaEspacioYConservaLosDatos) {
    Soporte s;
    const QString datos = prueba::CarpetaNueva(QStringLiteral("datos")) + QLatin1Char('/');
    // 400 rows of 1 KiB, of which only the first 10 are kept. Deleting rows leaves the file at its
    // full size until it is packed.
    CrearDataDB(datos, 21, 400);
    VaciarRelleno(datos, 10);
    const qint64 antes = QFileInfo(datos + FicheroBDUS).size();
    ASSERT_TRUE(CompactarBD(datos, DirPrograma));
    // After packing, the file must be under a quarter of its earlier size, with the version row
    // intact and no message shown to the user.
    EXPECT_LT(QFileInfo(datos + FicheroBDUS).size(), antes / 4);
    EXPECT_EQ(LeerVersionBD(datos, DirPrograma), 21);
    EXPECT_TRUE(s.prompter->Mostrados.isEmpty());
}

// Whoever else holds the database: the pack fails and the file stays byte for byte.
TEST(BaseDatosSoporte, CompactarConLaBaseOcupadaNoCambiaNada) {
    Soporte s;
    const QString datos = prueba::CarpetaNueva(QStringLiteral("datos")) + QLatin1Char('/');
    CrearDataDB(datos, 21, 50);
    const QByteArray original = prueba::LeerFichero(datos + FicheroBDUS);

    {
        TVDBDatabase otro;
        // The other connection holds the file exclusively for as long as this scope lasts.
        AbrirDataDB(otro, datos, true);
        EXPECT_FALSE(CompactarBD(datos, DirPrograma, 50));
    }
    EXPECT_EQ(prueba::LeerFichero(datos + FicheroBDUS), original);

    ASSERT_FALSE(ProcessExists(QStringLiteral("Zentilo"))); // this test plays Zentilo running
    // The exclusive connection is closed by now, yet packing must still fail and leave the file
    // unchanged.
    EXPECT_FALSE(CompactarBD(datos, DirPrograma, 50));
    EXPECT_EQ(prueba::LeerFichero(datos + FicheroBDUS), original);

    // A folder with no database fails too.
    EXPECT_FALSE(CompactarBD(prueba::CarpetaNueva(QStringLiteral("vacia")) + QLatin1Char('/'),
                             DirPrograma, 50));
    const QString log = LogErrores->Lineas().join(QLatin1Char('\n'));
    // Each of the three failures logs the step once, and the key appears nowhere in the log.
    EXPECT_EQ(log.count(QStringLiteral("Compactando la base de datos.")), 3);
    EXPECT_FALSE(log.contains(QLatin1String(ClavePrueba), Qt::CaseInsensitive));
}

TEST(CorreoSoporte, InformeComoCuerpoYRegistroAdjunto) {
    Soporte s;
    const QString log = prueba::CarpetaNueva(QStringLiteral("u")) + QStringLiteral("/Zentilo.log");
    TMapiControl mapi;
    // A stale attachment placed beforehand. When the log file doesn't exist, preparing the mail
    // clears the attachments and adds none.
    mapi.AttachedFiles << QStringLiteral("/otro");
    PrepararCorreoSoporte(mapi, QStringLiteral("INFORME"), log);
    EXPECT_TRUE(mapi.AttachedFiles.isEmpty());

    prueba::EscribirFichero(log, "log\r\n");
    PrepararCorreoSoporte(mapi, QStringLiteral("INFORME"), log);
    const TMensajeCorreo m = mapi.Mensaje();
    EXPECT_EQ(m.Asunto, QStringLiteral("Zentilo - Notificación de error."));
    // The body is the report preceded by a newline. The one recipient is CorreoSoporte, and the
    // one attachment is the log path.
    EXPECT_EQ(m.Cuerpo, QStringLiteral("\nINFORME"));
    ASSERT_EQ(m.Destinatarios.size(), 1);
    EXPECT_EQ(m.Destinatarios[0].Nombre, CorreoSoporte);
    ASSERT_EQ(m.Adjuntos.size(), 1);
    EXPECT_EQ(m.Adjuntos[0].Ruta, log);
}
