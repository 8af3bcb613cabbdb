/*
 * Tests of the backup window built from parsed arguments and the user's environment. Ventana also
 * calls CrearBAKRESTimer, and the tests read the finished result straight after, so that call
 * takes the job to its end before returning. TPrompterDePrueba supplies scripted answers
 * (Respuestas) and records each message shown (Mostrados). Etiqueta and Barra find child widgets
 * by object name, so they depend on the names the window gives them. One test instead shows the
 * window and lets the event loop drive the job, acting from a timer while it runs.
 */
#include "UBackup.h"
#include "apoyo.h"
#include "esperar.h"
#include "prompter.h"
#include "skin.h"
#include "vdrzip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

using namespace prueba;

namespace {

// The window is built, then the job is started; the tests rely on CrearBAKRESTimer being called
// after construction.
std::unique_ptr<TFBackup> Ventana(const TUsuarioBackup& u, const QStringList& argumentos) {
    auto v = std::make_unique<TFBackup>(LeerComando(argumentos), u.Entorno);
    v->CrearBAKRESTimer();
    return v;
}

// A missing widget is recorded as a non-fatal failure that names it; the pointer findChild gave is
// returned either way.
QLabel* Etiqueta(const TFBackup& v, const char* nombre) {
    auto* w = v.findChild<QLabel*>(QLatin1String(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
}

QProgressBar* Barra(const TFBackup& v, const char* nombre) {
    auto* w = v.findChild<QProgressBar*>(QLatin1String(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
}

} // namespace

// A long path is shortened from the middle to its label's width, whole in the hint.
TEST(VentanaBackup, UnaRutaLargaSeAcortaPorElMedio) {
    const TUsuarioBackup u = CrearUsuario();
    // A destination two levels deep with long names, so the full path is wider than the label.
    const QString destino =
        CarpetaNueva(QStringLiteral("una carpeta de copias con un nombre muy largo de verdad/y "
                                    "otra más dentro con otro nombre largo")) +
        QLatin1Char('/');
    TPrompterDePrueba p;
    auto v = Ventana(u, {CodigoProducto, ModoBackup, destino, QStringLiteral("copia.ZIP")});
    QLabel* fich = Etiqueta(*v, "EtiFich");
    EXPECT_EQ(fich->toolTip(), destino + QStringLiteral("copia.ZIP"));
    EXPECT_TRUE(fich->text().endsWith(QStringLiteral("copia.ZIP"))) << fich->text().toStdString();
    // U+2026, the ellipsis, marks the place where the middle of the path was cut.
    EXPECT_TRUE(fich->text().contains(QChar(0x2026)));
    // The shortened text must fit the label's width in the label's own font.
    EXPECT_LE(fich->fontMetrics().horizontalAdvance(fich->text()), fich->width());
}

TEST(VentanaBackup, UnBackupCorrectoLlenaLasBarrasYSeCierraALos2Segundos) {
    const TUsuarioBackup u = CrearUsuario();
    const QString destino = CarpetaNueva(QStringLiteral("destino")) + QLatin1Char('/');
    TPrompterDePrueba p;
    auto v = Ventana(u, {CodigoProducto, ModoBackup, destino, QStringLiteral("v.ZIP")});
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Copias de Seguridad..."));
    // The window has a fixed size of 418 by 121.
    EXPECT_EQ(v->size(), QSize(418, 121));
    EXPECT_EQ(Etiqueta(*v, "EtiResultado")->text(), MsgBackupTerminado);
    // Finished, it says where the archive is.
    EXPECT_EQ(Etiqueta(*v, "EtiFich")->toolTip(), destino + QStringLiteral("v.ZIP"));
    EXPECT_TRUE(Etiqueta(*v, "EtiFich")->text().endsWith(QStringLiteral("/v.ZIP")));
    // The total bar ends at 4, the same count as the archive's entries checked below.
    EXPECT_EQ(Barra(*v, "BarraTotal")->value(), 4);
    EXPECT_EQ(Barra(*v, "Barra")->value(), Barra(*v, "Barra")->maximum());
    // On success the close timer is running with a 2000 ms interval, and no message was shown to
    // the user.
    EXPECT_TRUE(v->CerrarVentana->isActive());
    EXPECT_EQ(v->CerrarVentana->interval(), 2000);
    EXPECT_TRUE(p->Mostrados.isEmpty());
    // The version of the main program beside the library's tests is the build's.
    TZipFile zip;
    zip.LoadFromFile(destino + QStringLiteral("v.ZIP"));
    ASSERT_EQ(zip.GetCount(), 4);
    // Entry 3 is the version entry: the build's version followed by CR LF.
    EXPECT_EQ(zip.GetUncompressed(3),
              (VersionActual(CarpetaProgramas()) + QStringLiteral("\r\n")).toUtf8());
}

// A close asked for while the files are being written (the user closes the window as soon as
// it says it is copying) waits for them: the window stays until the archive is whole.
TEST(VentanaBackup, CerrarDuranteLaCopiaEsperaAQueTermine) {
    const TUsuarioBackup u = CrearUsuario();
    const QString destino = CarpetaNueva(QStringLiteral("destino")) + QLatin1Char('/');
    TPrompterDePrueba p;
    TFBackup v(LeerComando({CodigoProducto, ModoBackup, destino, QStringLiteral("v.ZIP")}),
               u.Entorno);
    // pedido records that the close was asked for. The two counters record, for each timer pass
    // after that while copying goes on, whether the window was still visible.
    bool pedido = false;
    int vistaDespues = 0, ocultaDespues = 0;
    QTimer usuario;
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        if (Etiqueta(v, "EtiResultado")->text() != MsgCreandoBackup)
            return;
        if (!pedido) {
            pedido = true;
            v.close();
        } else {
            ++(v.isVisible() ? vistaDespues : ocultaDespues);
        }
    });
    // An interval of 0 fires on every pass of the event loop, so the lambda sees each state the
    // window goes through while copying.
    usuario.start(0);
    v.show();
    // The wait polls until the result label shows that the backup finished, up to a limit of
    // 10000.
    ASSERT_TRUE(EsperarHasta(
        [&] { return Etiqueta(v, "EtiResultado")->text() == MsgBackupTerminado; }, 10000));
    usuario.stop();
    EXPECT_TRUE(pedido);
    // The window must stay visible on every pass after the close request, and be hidden only once
    // the job is done.
    EXPECT_GT(vistaDespues, 0);
    EXPECT_EQ(ocultaDespues, 0);
    EXPECT_FALSE(v.isVisible());
    TZipFile zip;
    zip.LoadFromFile(destino + QStringLiteral("v.ZIP"));
    // All four entries are written, so the archive is complete despite the early close.
    EXPECT_EQ(zip.GetCount(), 4);
}

TEST(VentanaBackup, UnFalloQuedaEnRojoYLaVentanaAbierta) {
    const TUsuarioBackup u = CrearUsuario();
    // Without the database file the backup must fail.
    QFile::remove(u.Entorno.FicheroDatos());
    TPrompterDePrueba p;
    auto v = Ventana(u, {CodigoProducto, ModoBackup, CarpetaNueva(QStringLiteral("d")),
                         QStringLiteral("v.ZIP")});
    EXPECT_EQ(Etiqueta(*v, "EtiResultado")->text(), MsgFalloBackup);
    EXPECT_TRUE(Etiqueta(*v, "EtiResultado")->styleSheet().contains(QStringLiteral("red")));
    // On failure no close timer runs, so the window stays open until the user closes it.
    EXPECT_FALSE(v->CerrarVentana->isActive());
    // The user can still close it: Zentilo waits for this program to end.
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    v->show();
    EXPECT_TRUE(v->close());
    EXPECT_FALSE(v->isVisible());
}

TEST(VentanaBackup, RestauracionDeOtraVersionRechazadaPorElUsuario) {
    const TUsuarioBackup u = CrearUsuario();
    const QString destino = CarpetaNueva(QStringLiteral("destino")) + QLatin1Char('/');
    ASSERT_TRUE(
        HacerBackup(u.Entorno,
                    LeerComando({CodigoProducto, ModoBackup, destino, QStringLiteral("o.ZIP")}),
                    QStringLiteral("6.0.0.1"))
            .Correcto);
    // The data is changed after the backup, so an unwanted restore would show up in the final
    // check.
    EscribirFichero(u.Entorno.FicheroDatos(), "actual");
    TPrompterDePrueba p;
    // The scripted answer No refuses the version prompt.
    p->Respuestas << TRespuesta::No;
    auto v = Ventana(u, {CodigoProducto, ModoRestore, destino + QStringLiteral("o.ZIP"),
                         QStringLiteral("o.ZIP")});
    // Exactly one message is shown: the version warning, which names the archive's version.
    EXPECT_EQ(p->Mostrados, QStringList{MsgVersionDistinta(QStringLiteral("6.0.0.1"))});
    EXPECT_EQ(Etiqueta(*v, "EtiResultado")->text(), MsgAbortada);
    EXPECT_TRUE(Barra(*v, "BarraTotal")->isHidden());
    EXPECT_TRUE(Etiqueta(*v, "EtiProgresoTotal")->isHidden());
    // An aborted restore hides the total progress and closes after 1000 ms.
    EXPECT_TRUE(v->CerrarVentana->isActive());
    EXPECT_EQ(v->CerrarVentana->interval(), 1000);
    EXPECT_EQ(LeerFichero(u.Entorno.FicheroDatos()), QByteArray("actual"));
}

TEST(VentanaBackup, OtroModoMuestraLaVentanaYNoHaceNada) {
    const TUsuarioBackup u = CrearUsuario();
    TPrompterDePrueba p;
    // "backup" is not ModoBackup, so the window opens but does nothing.
    auto v = Ventana(u, {CodigoProducto, QStringLiteral("backup"),
                         CarpetaNueva(QStringLiteral("d")), QStringLiteral("n.ZIP")});
    EXPECT_TRUE(Etiqueta(*v, "EtiResultado")->text().isEmpty());
    // The file label keeps its placeholder text, and no backups folder is created.
    EXPECT_EQ(Etiqueta(*v, "Fich")->text(), QStringLiteral("....."));
    EXPECT_FALSE(v->CerrarVentana->isActive());
    EXPECT_FALSE(QFileInfo::exists(u.Entorno.DirBackups()));
}

// The skin named in the settings comes from entry 1 of its archive in Skins7; the picture from
// the program's bundle.
TEST(VentanaBackup, TomaLaSkinDeSuArchivoYLaImagenDelPrograma) {
    TUsuarioBackup u = CrearUsuario();
    const QString skins = CarpetaNueva(QStringLiteral("prog/Skins7"));
    TSkinData skin;
    skin.Nombre = QStringLiteral("Azul de prueba");
    skin.HojaEstilo = QStringLiteral("QWidget { background: #102030; }");
    TZipFile zip;
    // Entry 0 holds a preview and entry 1 holds the saved skin. Both entries are named "e", so the
    // skin is found by its position, not by its name.
    for (const QByteArray& datos : {QByteArray("vista previa"), skin.Guardar()}) {
        zip.AddFile(QStringLiteral("e"), 0x20);
        zip.SetUncompressed(zip.GetCount() - 1, datos);
    }
    zip.SaveToFile(skins + QStringLiteral("/Azul.skn"));
    u.Entorno.NombreSkin = QStringLiteral("Azul");
    // The build's program folder has no Skins7/Azul.skn. A skin is still in use, but it is not the
    // one written here, and the picture still loads from the bundle.
    u.Entorno.DirPrograma = DirToPath(CarpetaProgramas());
    TFBackup sinArchivo(LeerComando({CodigoProducto}), u.Entorno);
    EXPECT_FALSE(SkinActual().Nombre.isEmpty());
    EXPECT_NE(SkinActual().Nombre, skin.Nombre);
    EXPECT_FALSE(Etiqueta(sinArchivo, "IMG")->pixmap().isNull());

    // This folder holds Skins7/Azul.skn, written above, so the named skin and its style sheet are
    // applied.
    u.Entorno.DirPrograma = Home() + QStringLiteral("/prog/");
    TFBackup conArchivo(LeerComando({CodigoProducto}), u.Entorno);
    EXPECT_EQ(SkinActual().Nombre, skin.Nombre);
    EXPECT_TRUE(conArchivo.styleSheet().contains(QStringLiteral("#102030")));
}
