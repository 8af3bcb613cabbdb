// The support window offscreen, driven through its controls' names.
#include "InformeSoporte.h"
#include "USoporte.h"
#include "aspecto_prueba.h"
#include "soporte_prueba.h"
#include "vdrenlace.h"
#include "vdrprocesos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The window on a data folder of the test's own, named by "Zentilo.ini"; the addresses the
// desktop was asked to open are recorded.
struct Ventana : ::testing::Test {
    // Each test gets a data folder of its own, named in the settings as "Base Datos" with a
    // trailing slash, plus a support web address, and every URL the window opens is captured.
    void SetUp() override {
        datos = prueba::CarpetaNueva(QStringLiteral("datos")) + QLatin1Char('/');
        EscribirIni("[Inicio]\r\nBase Datos=" + datos.toUtf8() +
                    "\r\n[Internet]\r\nWeb Soporte=https://ayuda.example.org\r\n");
        // The opener records the address and reports success, so no browser starts; TearDown
        // clears it so the capture does not outlive the fixture's list.
        UsarAbridorUrl([this](const QUrl& u) {
            abiertas << u;
            return true;
        });
    }
    void TearDown() override { UsarAbridorUrl(nullptr); }

    QString Log() const { return CarpetaUsuarioZentilo() + FicheroLog; }

    // Held by the fixture for the whole test; the tests read s.prompter->Mostrados to see which
    // messages the window showed.
    Soporte s;
    QString datos;
    QList<QUrl> abiertas;
};

// A fake xdg-email first on PATH that writes its arguments (NUL-ended) and exits with codigo.
struct CorreoFalso {
    // Writes a shell script that prints each argument followed by a NUL into the file "args", then
    // exits with codigo; only the owner may run it.
    explicit CorreoFalso(int codigo) {
        const QString dir = prueba::CarpetaNueva(QStringLiteral("bin-falso"));
        salida = dir + QStringLiteral("/args");
        prueba::EscribirFichero(dir + QStringLiteral("/xdg-email"),
                                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                                    salida.toLocal8Bit() + "\"\nexit " +
                                    QByteArray::number(codigo) + "\n");
        QFile::setPermissions(dir + QStringLiteral("/xdg-email"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The fake's folder goes in front of PATH so a lookup of xdg-email finds it first; the
        // destructor puts the saved PATH back, so it must outlive the click it serves.
        path = qgetenv("PATH");
        qputenv("PATH", dir.toLocal8Bit() + ':' + path);
    }
    ~CorreoFalso() { qputenv("PATH", path); }
    // For the arguments "--to" and "x" the file holds "--to\0x\0"; chopping the last NUL before
    // splitting gives ["--to", "x"] with no trailing empty entry.
    QStringList Argumentos() const {
        QByteArray d = prueba::LeerFichero(salida);
        d.chop(1);
        QStringList r;
        for (const QByteArray& a : d.split('\0'))
            r << QString::fromUtf8(a);
        return r;
    }
    QString salida;
    QByteArray path;
};

// Finds a control by object name and records a test failure naming it when it is absent; the
// pointer is returned either way.
template <class T> T* Hijo(QWidget& v, const char* nombre) {
    T* w = v.findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(w, nullptr) << nombre;
    return w;
}

} // namespace

// The CRLF log shows with plain newlines, the folder label shows the data path as written in the
// settings, and the version comes from CrearDataDB.
TEST_F(Ventana, AlAbrirMuestraRegistroInformeYPaginaDeSoporte) {
    CrearDataDB(datos, 21);
    QDir().mkpath(CarpetaUsuarioZentilo());
    prueba::EscribirFichero(Log(), "Zentilo arrancado\r\nun error\r\n");
    TFSoporte v;
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Herramienta soporte de Zentilo."));
    EXPECT_EQ(v.PaginaActiva(), QStringLiteral("Soporte"));
    EXPECT_EQ(v.findChild<QPlainTextEdit*>(QStringLiteral("Errores"))->toPlainText(),
              QStringLiteral("Zentilo arrancado\nun error\n"));
    EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("EtiDirectorioBD"))->text(), datos);
    EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("EtiVersionBD"))->text(), QStringLiteral("21"));
    EXPECT_TRUE(v.findChild<QLabel*>(QStringLiteral("EtiTamanoBD"))
                    ->text()
                    .endsWith(QStringLiteral(" MB")));
    const QString informe = Hijo<QPlainTextEdit>(v, "Configuracion")->toPlainText();
    EXPECT_TRUE(informe.startsWith(QStringLiteral("CONFIGURACIÓN ZENTILO\n")));
    EXPECT_TRUE(informe.contains(QStringLiteral("Versión Base de Datos: 21")));
    // The support address is the configured site with "/index.html?opc=sop" appended.
    EXPECT_EQ(v.DireccionWeb().toString(),
              QStringLiteral("https://ayuda.example.org/index.html?opc=sop"));
    // Nothing opens by itself, nothing asks.
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_TRUE(s.prompter->Mostrados.isEmpty());
}

TEST_F(Ventana, RegistroIlegibleLoDiceYLaVentanaAbre) {
    QDir().mkpath(Log()); // a folder where the file should be
    TFSoporte v;
    // The unreadable log gives exactly one message, MensajeErrorLog, and the window still builds
    // the configuration report.
    ASSERT_EQ(s.prompter->Mostrados.size(), 1);
    EXPECT_EQ(s.prompter->Mostrados[0], MensajeErrorLog());
    EXPECT_TRUE(Hijo<QPlainTextEdit>(v, "Errores")->toPlainText().isEmpty());
    EXPECT_FALSE(Hijo<QPlainTextEdit>(v, "Configuracion")->toPlainText().isEmpty());
}

TEST_F(Ventana, LaBarraCambiaDePaginaYSoporteAbreLaWeb) {
    TFSoporte v;
    const QStringList paginas{QStringLiteral("Errores"), QStringLiteral("Configuracion"),
                              QStringLiteral("Soporte"), QStringLiteral("BaseDatos"),
                              QStringLiteral("Informacion")};
    // The buttons BarraPrincipalItems0 to 4 select the pages in the order of paginas; only the
    // third (Soporte) opens the web, so one address is recorded after all five clicks.
    for (int i = 0; i < 5; ++i) {
        v.findChild<QToolButton*>(QStringLiteral("BarraPrincipalItems%1").arg(i))->click();
        EXPECT_EQ(v.PaginaActiva(), paginas[i]);
    }
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].toString(),
              QStringLiteral("https://ayuda.example.org/index.html?opc=sop"));
}

TEST_F(Ventana, WebDeSoporteQueNoEsWebNoSeAbre) {
    // The settings are rewritten with only a file URL; the window clears the address, and neither
    // the page button nor activating the label's link opens it.
    EscribirIni("[Internet]\r\nWeb Soporte=file:///etc/passwd\r\n");
    TFSoporte v;
    EXPECT_TRUE(v.DireccionWeb().isEmpty());
    Hijo<QToolButton>(v, "BarraPrincipalItems2")->click();
    emit Hijo<QLabel>(v, "Web")->linkActivated(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(abiertas.isEmpty());
    // The label tells the user the address is not valid instead of offering a link.
    EXPECT_TRUE(Hijo<QLabel>(v, "Web")->text().contains(QStringLiteral("no es válida")));
}

TEST_F(Ventana, CopiarLlevaElMemoEnteroAlPortapapeles) {
    TFSoporte v;
    Hijo<QPushButton>(v, "BotonCopiarConfiguracion")->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              Hijo<QPlainTextEdit>(v, "Configuracion")->toPlainText());
    // Copying the report puts the whole memo on the clipboard without leaving a selection behind.
    EXPECT_FALSE(Hijo<QPlainTextEdit>(v, "Configuracion")->textCursor().hasSelection());
    // The log copy takes the memo's current text, not the file, so text set by hand is what
    // reaches the clipboard.
    Hijo<QPlainTextEdit>(v, "Errores")->setPlainText(QStringLiteral("linea de registro"));
    Hijo<QPushButton>(v, "BotonCopiarPortapapeles")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("linea de registro"));
}

// The mail from the log page carries the report as its body and the log as its attachment.
TEST_F(Ventana, CorreoDesdeErroresConInformeYRegistro) {
    QDir().mkpath(CarpetaUsuarioZentilo());
    prueba::EscribirFichero(Log(), "registro\r\n");
    TFSoporte v;
    // The fake exits with 0, so the send counts as done and no message is expected.
    CorreoFalso correo(0);
    Hijo<QPushButton>(v, "BotonEnviarErrorCorreo")->click();
    const QStringList a = correo.Argumentos();
    const int cuerpo = a.indexOf(QStringLiteral("--body"));
    ASSERT_GE(cuerpo, 0) << a.join(QLatin1Char('|')).toStdString();
    // The body is a newline followed by the configuration report, and the log file is attached by
    // its full path.
    EXPECT_EQ(a.value(cuerpo + 1),
              QStringLiteral("\n") + Hijo<QPlainTextEdit>(v, "Configuracion")->toPlainText());
    EXPECT_EQ(a.value(a.indexOf(QStringLiteral("--subject")) + 1),
              QStringLiteral("Zentilo - Notificación de error."));
    EXPECT_EQ(a.value(a.indexOf(QStringLiteral("--to")) + 1), CorreoSoporte);
    EXPECT_EQ(a.value(a.indexOf(QStringLiteral("--attach")) + 1), Log());
    EXPECT_TRUE(s.prompter->Mostrados.isEmpty());
}

TEST_F(Ventana, CorreoQueFallaLoDice) {
    TFSoporte v;
    CorreoFalso correo(1);
    // The report button sends no attachment; the fake's exit code 1 must bring exactly one
    // message, MensajeErrorCorreo.
    Hijo<QPushButton>(v, "BotonEnviarConfiguracionCorreo")->click();
    EXPECT_FALSE(correo.Argumentos().contains(QStringLiteral("--attach")));
    EXPECT_EQ(s.prompter->Mostrados, QStringList{MensajeErrorCorreo()});
}

// Compacting while Zentilo runs: the message, the file and its size as they were.
TEST_F(Ventana, CompactarConZentiloAbiertoAvisaYNoCambiaNada) {
    CrearDataDB(datos, 21, 100);
    TFSoporte v;
    // The database bytes and the size label are taken before the click so the test can show that
    // compacting changed neither.
    const QByteArray antes = prueba::LeerFichero(datos + FicheroBDUS);
    const QString tamano = Hijo<QLabel>(v, "EtiTamanoBD")->text();
    ASSERT_FALSE(ProcessExists(QStringLiteral("Zentilo")));
    Hijo<QPushButton>(v, "BotonCompactar")->click();
    EXPECT_EQ(s.prompter->Mostrados, QStringList{MensajeErrorCompactar()});
    EXPECT_EQ(prueba::LeerFichero(datos + FicheroBDUS), antes);
    EXPECT_EQ(Hijo<QLabel>(v, "EtiTamanoBD")->text(), tamano);
    // The busy cursor set while compacting must be removed again on this path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Ventana, CompactarRefrescaElTamano) {
    CrearDataDB(datos, 21, 1000);
    // After compacting, the label differs from before and matches TextoTamano of the file's new
    // size on disk.
    VaciarRelleno(datos, 0);
    TFSoporte v;
    const QString antes = Hijo<QLabel>(v, "EtiTamanoBD")->text();
    Hijo<QPushButton>(v, "BotonCompactar")->click();
    EXPECT_TRUE(s.prompter->Mostrados.isEmpty());
    EXPECT_NE(Hijo<QLabel>(v, "EtiTamanoBD")->text(), antes);
    EXPECT_EQ(Hijo<QLabel>(v, "EtiTamanoBD")->text(),
              TextoTamano(QFileInfo(datos + FicheroBDUS).size()));
}

// In every shipped skin each page's texts read on their ground and its controls show when
// they are disabled.
TEST_F(Ventana, CadaPaginaSeLeeEnCadaSkin) {
    const QStringList skins = prueba::SkinsDelPrograma();
    // At least three skins are expected, so an empty or short list from the program folder fails
    // here instead of passing unchecked.
    ASSERT_GE(skins.size(), 3);
    QDir().mkpath(DirSkins);
    for (const QString& s : skins) {
        SCOPED_TRACE(s.toStdString());
        // Each skin is copied into DirSkins as "<name>.skn" and chosen under [Skin] in the
        // settings before a new window is built.
        QFile::copy(prueba::ArchivoSkin(s), DirSkins + s + ".skn");
        EscribirIni("[Inicio]\r\nBase Datos=" + datos.toUtf8() +
                    "\r\n[Skin]\r\nNombre=" + s.toUtf8() + "\r\n");
        TFSoporte v;
        // The window is shown and events are processed after each page change, so styles and
        // layout are applied before FallosAspecto inspects the page; a failure message names the
        // page.
        v.show();
        for (int i = 0; i < 5; ++i) {
            v.findChild<QToolButton*>(QStringLiteral("BarraPrincipalItems%1").arg(i))->click();
            QApplication::processEvents();
            EXPECT_EQ(prueba::FallosAspecto(&v).join(u'\n').toStdString(), "")
                << v.PaginaActiva().toStdString();
        }
    }
}
