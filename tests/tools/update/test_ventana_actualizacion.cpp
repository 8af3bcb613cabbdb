/*
 * Tests the TUpdateForm wizard in-process. TGuion swaps in a scripted prompter that records
 * dialogs instead of showing them, and TSitio serves the list, description and package from a
 * local HTTP server. The tests drive the window's buttons and page stack, covering page
 * navigation, downloading and applying only signed packages, and the size cap on downloads. They
 * also check that the window stays responsive while a read hangs, that closing the window cuts a
 * download, and how paths are shortened for labels.
 */
#include "entorno.h"
#include "esperar.h"
#include "paquetes.h"
#include "servidor_guion.h"
#include "servidor_http.h"

#include "UProgresoActualizacion.h"
#include "UUpdateForm.h"
#include "prompter.h"
#include "vdrfirma.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

template <class T> T* Hijo(QWidget& v, const char* nombre) {
    // A missing child records a non-fatal failure, and null is still returned to the caller.
    T* w = v.findChild<T*>(QLatin1String(nombre));
    EXPECT_TRUE(w) << nombre;
    return w;
}

// The updater's own folder: the publisher's public key beside it.
QString CarpetaConClave(const QByteArray& publica) {
    const QString bin = prueba::CarpetaNueva(QStringLiteral("bin"));
    // Same key-file format as the updater expects beside itself: hex followed by a newline.
    prueba::EscribirFichero(bin + QStringLiteral("/Actualizacion.pub"), publica.toHex() + "\n");
    return bin;
}

// What the support site publishes: the list, the description and the file.
struct TSitio {
    QByteArray Lista, Descripcion, Fichero;
    int PausaFichero = 0; // > 0: the file goes 100 bytes at a time, with this pause between
    QByteArray Anuncio;   // not empty: the Content-Length the file's answer announces instead
    // The handler captures this, so fields changed after construction take effect on the next
    // request; the tests rely on this in their loops. Routing is by path suffix, and any other
    // path gets 404.
    prueba::TServidorHTTP Servidor{[this](const prueba::TPeticionRecibida& p) {
        prueba::TRespuesta r;
        const QByteArray ruta = p.Ruta();
        if (ruta.endsWith("Z735.Updlis")) {
            r.Cuerpo = Lista;
        } else if (ruta.endsWith("desc.rtf")) {
            r.Cuerpo = Descripcion;
        } else if (ruta.endsWith("Z736.Update")) {
            r.Cuerpo = Fichero;
            // Pieces of 100 bytes only when a pause is set; 0 keeps the answer in one piece.
            r.Trozo = PausaFichero > 0 ? 100 : 0;
            r.PausaMs = PausaFichero;
            // With an announcement, the server's own Content-Length is turned off and the
            // announced one is sent instead. Pieces of 64 KiB keep the large body flowing quickly.
            if (!Anuncio.isEmpty()) {
                r.ConLongitud = false;
                r.Cabeceras << "Content-Length: " + Anuncio;
                r.Trozo = 65536;
            }
        } else {
            r.Estado = "404 Not Found";
        }
        return r;
    }};
    QString URL(const char* ruta) const { return Servidor.URL(QString::fromLatin1(ruta)); }
    // The updater as the program starts it for the list of this site, into programa.
    QStringList Argumentos(const QString& programa) const {
        return {"0", "Zentilo", URL("/soporte/Upd7x/Z735.Updlis"), programa};
    }
    // One list line: type, description URL, file URL, file name, the exe and si fields, a quoted
    // title and a size, ending in CRLF. The size 12 is shown as "12 KBytes." and is the value the
    // size-cap test replaces.
    QByteArray ListaDe(const QByteArray& tipo, const QByteArray& exe, const QByteArray& si) const {
        return tipo + ";" + URL("/soporte/desc.rtf").toUtf8() + ";" +
               URL("/soporte/Z736.Update").toUtf8() + ";Z736.Update;" + exe + ";" + si +
               ";\"Zentilo 7.3.6\";12\r\n";
    }
};

struct TGuion {
    // Installs a scripted prompter for the test's lifetime and puts the previous one back on
    // destruction. Guion() casts the current prompter, so it holds only while this guard's
    // prompter is still the one installed.
    TGuion() : anterior(EstablecerPrompter(std::make_unique<TPrompterGuion>())) {}
    ~TGuion() { EstablecerPrompter(std::move(anterior)); }
    TPrompterGuion& Guion() { return static_cast<TPrompterGuion&>(Prompter()); }
    std::unique_ptr<TPrompter> anterior;
};

// The page of the wizard the window shows.
QString Pagina(TUpdateForm& v) {
    return Hijo<QStackedWidget>(v, "Paginas")->currentWidget()->objectName();
}

bool EsperarPagina(TUpdateForm& v, const char* pagina, int ms = 5000) {
    // Polls until the page matches or ms milliseconds have passed, and returns whether it matched.
    return prueba::EsperarHasta([&] { return Pagina(v) == QLatin1String(pagina); }, ms);
}

QStringList Entradas(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

// Without arguments the wizard runs in local mode: welcome, folder, package choice, then progress.
// Back is disabled only on the first page.
TEST(VentanaActualizacion, ElAsistenteRecorreSusPaginasYAplicaElFicheroElegido) {
    TGuion guion;
    const TClavesFirma claves = GenerarClavesFirma();
    const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
    prueba::EscribirFichero(programa + "/Zentilo", paquetes::Zentilo("7.3.4"));
    const QString paquete = prueba::CarpetaNueva(QStringLiteral("descargas")) + "/Z735.Update";
    paquetes::TPaquete p;
    p.Parche("Zentilo", paquetes::Zentilo("7.3.4"), paquetes::Zentilo("7.3.5"));
    prueba::EscribirFichero(paquete, p.Firmado(claves.Privada));

    TUpdateForm v({}, CarpetaConClave(claves.Publica));
    v.show();
    EXPECT_EQ(v.windowTitle(), "Actualización.");
    auto* paginas = Hijo<QStackedWidget>(v, "Paginas");
    EXPECT_EQ(paginas->currentWidget()->objectName(), "PagBienvenido");
    EXPECT_FALSE(Hijo<QPushButton>(v, "BotonAnterior")->isEnabled());

    Hijo<QPushButton>(v, "BotonSiguiente")->click();
    EXPECT_EQ(paginas->currentWidget()->objectName(), "PagSelDirectorio");
    EXPECT_TRUE(Hijo<QPushButton>(v, "BotonAnterior")->isEnabled());
    Hijo<QPushButton>(v, "BotonAnterior")->click();
    EXPECT_EQ(paginas->currentWidget()->objectName(), "PagBienvenido");
    EXPECT_FALSE(Hijo<QPushButton>(v, "BotonAnterior")->isEnabled());
    Hijo<QPushButton>(v, "BotonSiguiente")->click();
    // The view slots are called directly with the chosen folder and package instead of driving the
    // views.
    v.bsSkinDirTreeView1Change(programa);
    EXPECT_EQ(Hijo<QLabel>(v, "EtiDestino")->text(), programa);
    Hijo<QPushButton>(v, "BotonSiguiente")->click();
    EXPECT_EQ(paginas->currentWidget()->objectName(), "PagSelUpdate");
    Hijo<QPushButton>(v, "BotonAnterior")->click();
    EXPECT_EQ(paginas->currentWidget()->objectName(), "PagSelDirectorio");
    Hijo<QPushButton>(v, "BotonSiguiente")->click();
    v.bsSkinFileListView1Click(paquete);
    EXPECT_EQ(Hijo<QLabel>(v, "EtiDirUpdate")->text(), paquete);

    // Applying happens inside the click: the file is already patched when the click returns.
    Hijo<QPushButton>(v, "BotonSiguiente")->click();
    EXPECT_EQ(paginas->currentWidget()->objectName(), "PagProgreso");
    EXPECT_EQ(prueba::LeerFichero(programa + "/Zentilo"), paquetes::Zentilo("7.3.5"));
    EXPECT_EQ(Hijo<QPlainTextEdit>(v, "LogMensages")->toPlainText(),
              "Actualizado: " + programa + "/Zentilo");
    EXPECT_TRUE(Hijo<QPushButton>(v, "BotonAnterior")->isHidden());
    // In this mode the exit text has a trailing space; the download mode checks "&Salir" without
    // one.
    EXPECT_EQ(Hijo<QPushButton>(v, "BotonSiguiente")->text(), "&Salir ");

    // On the progress page the button ends the program.
    int fin = 0;
    // On the progress page, Next emits Terminar instead of moving on.
    QObject::connect(&v, &TUpdateForm::Terminar, [&] { ++fin; });
    Hijo<QPushButton>(v, "BotonSiguiente")->click();
    EXPECT_EQ(fin, 1);
    EXPECT_TRUE(guion.Guion().Mostrados.isEmpty())
        << guion.Guion().Mostrados.join("|").toStdString();
}

// Download mode: at start the window reads the list and the description, then shows the
// description page. Next downloads, checks and applies.
TEST(VentanaActualizacion, DescargaLaActualizacionListadaYSoloAplicaLaFirmada) {
    TGuion guion;
    const TClavesFirma claves = GenerarClavesFirma();
    const QString bin = CarpetaConClave(claves.Publica);
    TSitio sitio;
    sitio.Lista = sitio.ListaDe("UPD", "", "NO");
    sitio.Descripcion = "{\\rtf1\\ansi Mejoras de la {\\b agenda}.\\par}";
    paquetes::TPaquete p;
    p.Seccion("7.3.5", "7.3.6")
        .Parche("Zentilo", paquetes::Zentilo("7.3.5"), paquetes::Zentilo("7.3.6"))
        .Anadir("Skins7/Nueva.skn", "piel");

    // Signed by someone else first, then by the publisher.
    for (const bool buena : {false, true}) {
        SCOPED_TRACE(buena);
        const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
        prueba::EscribirFichero(programa + "/Zentilo", paquetes::Zentilo("7.3.5"));
        // Each run gets a fresh program folder; the first run's file is signed with a stranger's
        // key.
        sitio.Fichero = p.Firmado(buena ? claves.Privada : GenerarClavesFirma().Privada);

        TUpdateForm v(sitio.Argumentos(programa), bin);
        v.show();
        ASSERT_TRUE(EsperarPagina(v, "PagDescripcion"));
        EXPECT_EQ(Hijo<QLabel>(v, "EtiDescripcion")->text(),
                  " Se va a descargar una actualización de Zentilo");
        EXPECT_EQ(Hijo<QLabel>(v, "EtiNombreAplicacion")->text(), "Zentilo");
        EXPECT_EQ(Hijo<QLabel>(v, "EtiTitulo")->text(), "Zentilo 7.3.6");
        EXPECT_EQ(Hijo<QLabel>(v, "EtiTamano")->text(), "12 KBytes.");
        // The RTF description is rendered as rich text, and its plain text drops the markup.
        EXPECT_EQ(Hijo<QTextEdit>(v, "RichEdit")->toPlainText(), "Mejoras de la agenda.");

        // Going back does nothing in this mode.
        Hijo<QPushButton>(v, "BotonAnterior")->click();
        EXPECT_EQ(Pagina(v), "PagDescripcion");
        Hijo<QPushButton>(v, "BotonSiguiente")->click();
        EXPECT_EQ(Pagina(v), "PagProgreso");
        // After the download, the size label reads zeros and the bar is full.
        EXPECT_EQ(Hijo<QLabel>(v, "TamanoDescarga")->text(), "0 KB de 0 KB.    ");
        EXPECT_EQ(Hijo<QProgressBar>(v, "ProgressBar1")->value(),
                  Hijo<QProgressBar>(v, "ProgressBar1")->maximum());
        EXPECT_TRUE(Hijo<QPushButton>(v, "BotonSiguiente")->isEnabled());
        EXPECT_EQ(Hijo<QPushButton>(v, "BotonSiguiente")->text(), "&Salir");
        const QString lista = Hijo<QPlainTextEdit>(v, "LogMensages")->toPlainText();
        if (buena) {
            EXPECT_EQ(prueba::LeerFichero(programa + "/Zentilo"), paquetes::Zentilo("7.3.6"));
            EXPECT_EQ(prueba::LeerFichero(programa + "/Skins7/Nueva.skn"), QByteArray("piel"));
        } else {
            EXPECT_TRUE(lista.contains("La firma de la actualización no es válida"))
                << lista.toStdString();
            EXPECT_EQ(prueba::LeerFichero(programa + "/Zentilo"), paquetes::Zentilo("7.3.5"));
            EXPECT_EQ(Entradas(programa), QStringList({"Zentilo"}));
        }
    }
    EXPECT_TRUE(guion.Guion().Mostrados.isEmpty());
}

// A site that announces 50 GiB and keeps sending must not fill the disk: the download stops at
// once at the size the list gives (and a margin), or at the cap when the list says 50 GiB too,
// and the user reads why.
TEST(VentanaActualizacion, UnaDescargaMayorQueLaListaSeDetiene) {
    TGuion guion;
    const TClavesFirma claves = GenerarClavesFirma();
    const QString bin = CarpetaConClave(claves.Publica);
    for (const QByteArray& kb : {QByteArray("12"), QByteArray("52428800")}) {
        SCOPED_TRACE(kb.toStdString());
        TSitio sitio;
        // The size field of the list line is swapped for kb.
        sitio.Lista = sitio.ListaDe("UPD", "", "NO").replace(";12\r\n", ";" + kb + "\r\n");
        sitio.Fichero = QByteArray(16 * 1024 * 1024, 'z');
        // The server announces 50 GiB (53687091200 bytes) whatever body it sends.
        sitio.Anuncio = "53687091200";
        const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
        prueba::EscribirFichero(programa + "/Zentilo", paquetes::Zentilo("7.3.5"));
        // Dialogs are cleared for each iteration, so each warning is checked on its own.
        guion.Guion().Mostrados.clear();

        TUpdateForm v(sitio.Argumentos(programa), bin);
        v.show();
        ASSERT_TRUE(EsperarPagina(v, "PagDescripcion"));
        Hijo<QPushButton>(v, "BotonSiguiente")->click();
        EXPECT_EQ(Pagina(v), "PagProgreso");
        // The server finds out when its next piece finds the connection closed.
        EXPECT_TRUE(prueba::EsperarHasta([&] { return sitio.Servidor.Cortada(); }, 5000));
        const QString aviso = guion.Guion().Mostrados.join('|');
        EXPECT_TRUE(aviso.contains(QStringLiteral("La descarga supera el tamaño de la "
                                                  "actualización (%1 KB como máximo)")
                                       .arg(TamanoMaximoDescarga(QString::fromLatin1(kb)) / 1024)))
            << aviso.toStdString();
        // The stopped download leaves the program folder untouched.
        EXPECT_EQ(Entradas(programa), QStringList({"Zentilo"}));
    }
    // Cap = listed KB in bytes, plus one eighth, plus 1 MiB.
    EXPECT_EQ(TamanoMaximoDescarga("12"), 12 * 1024 + 12 * 1024 / 8 + 1024 * 1024);
    // A listed size of 50 GiB is held to MaxDescargaActualizacion.
    EXPECT_EQ(TamanoMaximoDescarga("52428800"), MaxDescargaActualizacion);
}

// A support site that accepts and never answers: the window reads the list on a worker and
// keeps serving its events; closing it cuts the read at once.
TEST(VentanaActualizacion, LaVentanaNoEsperaALaLista) {
    TGuion guion;
    // A server that accepts connections and never answers.
    prueba::TServidorGuion mudo;
    const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
    QElapsedTimer t;
    {
        TUpdateForm v({"0", "Zentilo",
                       QStringLiteral("http://127.0.0.1:%1/Z735.Updlis").arg(mudo.Puerto()),
                       programa},
                      CarpetaConClave(GenerarClavesFirma().Publica));
        // While the server holds the read, the window serves a timer at once, and stays on
        // its first page.
        v.show();
        // Waits for the list request to reach the server before measuring anything.
        prueba::EsperarHasta([&] { return mudo.Conexiones() > 0; }, 120000);
        ASSERT_EQ(mudo.Conexiones(), 1);
        t.start();
        qint64 servido = -1;
        // A zero-delay timer can fire only if the event loop is running while the read is held.
        QTimer::singleShot(0, &v, [&] { servido = t.elapsed(); });
        prueba::EsperarHasta([&] { return servido >= 0; }, 5000);
        // Generous for a loaded machine: a window waiting on the held read never serves it.
        EXPECT_GE(servido, 0);
        EXPECT_LT(servido, 1000);
        EXPECT_EQ(Pagina(v), "PagBienvenido");
        // Restarted so that the time covers both the close and the window's destruction at the end
        // of the scope.
        t.start();
        v.close();
    }
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(guion.Guion().Mostrados.isEmpty());
}

// A description that never comes does not hold the offer: the read of the list and its
// description has one total time, and what was read by then is shown.
TEST(VentanaActualizacion, UnaDescripcionQueNoLlegaNoRetieneLaOferta) {
    TGuion guion;
    TSitio sitio;
    prueba::TServidorGuion mudo;
    sitio.Lista =
        sitio.ListaDe("UPD", "", "NO")
            .replace(sitio.URL("/soporte/desc.rtf").toUtf8(),
                     QStringLiteral("http://127.0.0.1:%1/desc.rtf").arg(mudo.Puerto()).toUtf8());
    const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
    TUpdateForm v(sitio.Argumentos(programa), CarpetaConClave(GenerarClavesFirma().Publica));
    // A total limit of 1.5 s for the list and its description together. The description URL points
    // at the silent server.
    v.LimiteLectura = std::chrono::milliseconds(1500);
    v.show();
    // The 15 s wait is far above the limit, so a page that appears shows the limit cut the read.
    EXPECT_TRUE(EsperarPagina(v, "PagDescripcion", 15000));
    EXPECT_EQ(mudo.Conexiones(), 1);
    // The title read from the list is shown even though the description never came.
    EXPECT_EQ(Hijo<QLabel>(v, "EtiTitulo")->text(), QStringLiteral("Zentilo 7.3.6"));
}

// A download that crawls ends the moment the window is closed; nothing is applied.
TEST(VentanaActualizacion, CerrarLaVentanaCortaLaDescarga) {
    TGuion guion;
    TSitio sitio;
    sitio.Lista = sitio.ListaDe("UPD", "", "NO");
    sitio.Fichero = QByteArray(100000, 'x');
    // 100000 bytes in 100-byte pieces with a 2 s pause between them would take over half an hour.
    sitio.PausaFichero = 2000; // a server that holds the transfer between its pieces
    const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
    TUpdateForm v(sitio.Argumentos(programa), CarpetaConClave(GenerarClavesFirma().Publica));
    v.show();
    ASSERT_TRUE(EsperarPagina(v, "PagDescripcion"));
    QElapsedTimer t;
    // Fires 500 ms into the download, while the click below is still waiting on it.
    QTimer::singleShot(500, &v, [&] {
        t.start();
        v.close();
    });
    // The download runs while the button's click waits for it.
    Hijo<QPushButton>(v, "BotonSiguiente")->click();
    // A valid timer proves the close happened before the click returned.
    ASSERT_TRUE(t.isValid());
    EXPECT_LT(t.elapsed(), 300);
    // The program folder was empty and stays empty.
    EXPECT_EQ(Entradas(programa), QStringList());
}

TEST(VentanaActualizacion, UnaListaQueNoOfreceNadaDejaLaPaginaComoEsta) {
    TGuion guion;
    TSitio sitio;
    const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));
    // None offers a usable update: a line one field short of the eight ListaDe writes, an HTML
    // error page, and a file name that climbs out with "../".
    const QByteArray listas[] = {
        "UPD;a;b;c;;NO;Titulo", // seven fields
        "<html>404</html>",
        sitio.ListaDe("UPD", "", "NO").replace("Z736.Update;", "../Zentilo;"),
    };
    for (const QByteArray& lista : listas) {
        SCOPED_TRACE(lista.toStdString());
        sitio.Lista = lista;
        const qsizetype antes = sitio.Servidor.Peticiones().size();
        TUpdateForm v(sitio.Argumentos(programa), CarpetaConClave(GenerarClavesFirma().Publica));
        v.show();
        ASSERT_TRUE(EsperarPagina(v, "PagDescripcion"));
        // The labels keep their placeholder texts, which equal their object names.
        EXPECT_EQ(Hijo<QLabel>(v, "EtiTitulo")->text(), "EtiTitulo");
        EXPECT_EQ(Hijo<QLabel>(v, "EtiTamano")->text(), "EtiTamano");
        EXPECT_TRUE(Hijo<QTextEdit>(v, "RichEdit")->toPlainText().isEmpty());
        // Nothing listed: only the list was asked for, and nothing is written anywhere.
        Hijo<QPushButton>(v, "BotonSiguiente")->click();
        // Next adds only one request to the server.
        EXPECT_EQ(sitio.Servidor.Peticiones().size(), antes + 1);
        EXPECT_EQ(Entradas(programa), QStringList());
        // One dialog: the abort notice.
        EXPECT_EQ(guion.Guion().Mostrados, QStringList({"Operación abortada."}));
        EXPECT_TRUE(Hijo<QPlainTextEdit>(v, "LogMensages")
                        ->toPlainText()
                        .contains("No se encuentra la actualización."));
        guion.Guion().Mostrados.clear();
    }
}

TEST(VentanaActualizacion, UnProgramaDescargadoSoloSeEjecutaFirmado) {
    TGuion guion;
    const TClavesFirma claves = GenerarClavesFirma();
    const QString bin = CarpetaConClave(claves.Publica);
    const QString marca = prueba::CarpetaNueva(QStringLiteral("marca")) + "/ejecutado";
    // A shell script whose only effect is to write the marker file.
    const QByteArray script = "#!/bin/sh\necho hecho > '" + marca.toUtf8() + "'\n";
    TSitio sitio;
    // An EXE entry with exe "EXE" and si "SI"; the program folder stays empty throughout.
    sitio.Lista = sitio.ListaDe("EXE", "EXE", "SI");
    const QString programa = prueba::CarpetaNueva(QStringLiteral("Zentilo 7"));

    for (const bool firmado : {false, true}) {
        SCOPED_TRACE(firmado);
        sitio.Fichero = firmado ? paquetes::Firmar(script, claves.Privada) : script;
        TUpdateForm v(sitio.Argumentos(programa), bin);
        int fin = 0;
        QObject::connect(&v, &TUpdateForm::Terminar, [&] { ++fin; });
        v.show();
        ASSERT_TRUE(EsperarPagina(v, "PagDescripcion"));
        Hijo<QPushButton>(v, "BotonSiguiente")->click();
        const QStringList mostrados = guion.Guion().Mostrados;
        ASSERT_GE(mostrados.size(), 1);
        // The warning about running a file comes first, whether the file is signed or not.
        EXPECT_EQ(mostrados[0], "Se va a ejecutar un fichero de actualización que \r\nposiblemente "
                                "necesite cerrar la aplicación.");
        if (firmado) {
            // Running may finish after the click returns, so the test waits for the marker.
            prueba::EsperarHasta([&] { return QFile::exists(marca); }, 5000);
            EXPECT_TRUE(QFile::exists(marca));
            EXPECT_EQ(fin, 1);
        } else {
            // Refused before it runs; then the applier lists why it is no package either.
            EXPECT_TRUE(mostrados.value(1).contains("no está firmada"))
                << mostrados.join("|").toStdString();
            EXPECT_FALSE(QFile::exists(marca));
            EXPECT_EQ(fin, 0);
            EXPECT_EQ(Pagina(v), "PagProgreso");
        }
        guion.Guion().Mostrados.clear();
    }
    // Neither run writes into the program folder.
    EXPECT_EQ(Entradas(programa), QStringList());
}

TEST(VentanaActualizacion, AcortaLaRutaCarpetaACarpeta) {
    // Each character one pixel wide.
    const auto ancho = [](const QString& t) { return int(t.size()); };
    const struct {
        const char* ruta;
        int ancho;
        const char* esperado;
    } casos[] = {
        {"/home/ana/Zentilo 7/Skins7/Nueva.skn", 100, "/home/ana/Zentilo 7/Skins7/Nueva.skn"},
        {"/home/ana/Zentilo 7/Skins7/Nueva.skn", 35, "/.../ana/Zentilo 7/Skins7/Nueva.skn"},
        {"/home/ana/Zentilo 7/Skins7/Nueva.skn", 34, "/.../Zentilo 7/Skins7/Nueva.skn"},
        {"/home/ana/Zentilo 7/Skins7/Nueva.skn", 30, "/.../Skins7/Nueva.skn"},
        {"/home/ana/Zentilo 7/Skins7/Nueva.skn", 20, "/.../Nueva.skn"},
        {"/home/ana/Zentilo 7/Skins7/Nueva.skn", 13, ".../Nueva.skn"},
        {"/home/ana/Zentilo 7/Skins7/Nueva.skn", 5, "Nueva.skn"},
        {"Nueva.skn", 3, "Nueva.skn"},
        {"/Zentilo", 3, "Zentilo"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ShortenPathForLabel(QString::fromUtf8(c.ruta), ancho, c.ancho),
                  QString::fromUtf8(c.esperado))
            << c.ruta << " " << c.ancho;
}
