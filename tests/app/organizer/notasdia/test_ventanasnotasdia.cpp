// The day note's dialogs in the real main window, opened from the note's menu by name.
#include "EditorRico.h"
#include "LectorRtf.h"
#include "ModuloNotasDia.h"
#include "NotasDia.h"
#include "UBaseDatos.h"
#include "UEnvioNotaCorreo.h"
#include "UNotasRapidasPropiedades.h"
#include "UZentilo.h"
#include "correo_prueba.h"
#include "datos_notas.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "servidorescorreo.h"
#include "vdrbsf.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>

namespace {

// Looks up a child by object name and type. If nothing matches, it records a non-fatal failure
// naming the control and returns nullptr.
template <typename T = QWidget> T* Control(QObject* w, const char* nombre) {
    T* c = w->findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

// Shorthand for Control when the child is a push button.
QPushButton* Boton(QWidget* w, const char* nombre) {
    return Control<QPushButton>(w, nombre);
}

// The main window on a fresh Data.db with the day note's dialogs plugged in as the program
// does at start-up.
struct NotasDiaPrograma : ::testing::Test {
    // Members initialise in declaration order, so programa exists before the modules are
    // registered and before the window v is built.
    Programa programa{true};
    // This lambda runs at once during member initialisation. That places the registration of the
    // note modules between programa and v, so v finds them when it is built.
    bool registrados = [] {
        RegistrarNotasDia(AbridoresModulos());
        return true;
    }();
    // bd is a reference to the window's own database. Notes written through GuardarNota are
    // therefore the ones the window reads.
    TFZentilo v{QStringList()};
    TBasesDatos& bd = *v.BasesDatos();
    // hoy is fixed once at construction, and every date in these tests is built from it.
    const TDateTime hoy = Date();

    void SetUp() override {
        // ComprobarConexion is replaced by a stub that always succeeds, and this happens before
        // the window is shown.
        v.ComprobarConexion = [] { return true; };
        v.show();
    }
    void TearDown() override {
        // After each test, no message shown through the prompter may be MsgModuloNoDisponible, the
        // message a menu command gives when its module is not registered.
        for (const QString& m : programa.prompter->Mostrados)
            EXPECT_NE(m, MsgModuloNoDisponible);
    }
    void Nota(TDateTime fecha, const QString& texto) { GuardarNota(bd, fecha, texto); }
    std::optional<QString> Texto(TDateTime fecha) { return TextoNota(bd, fecha); }
    int Notas() { return FilasNotas(bd); }
    // Clicks the note menu's command while accion works inside the dialog it opens.
    void Usar(const char* accion, const QString& ventana, std::function<void(QWidget*)> dentro) {
        // AlAbrirse arranges for dentro to run on a window with the given name. The flag is read
        // after trigger returns, so the test fails if no such window opened during the command.
        auto hecho = prueba::AlAbrirse(ventana, std::move(dentro));
        Control<QAction>(&v, accion)->trigger();
        EXPECT_TRUE(*hecho) << ventana.toStdString();
    }
    // Today's note in the editor, the lists read again.
    void Mostrar() {
        // The dates that have notes are read again before today is shown. Notes inserted directly
        // after construction then appear both as markers and in the editor.
        v.CargarFechasNotas();
        v.MostrarDia(hoy);
    }
};

// Delivers a single key press with no modifier, synchronously through sendEvent.
void Tecla(QWidget* w, int tecla) {
    QKeyEvent pulsar(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &pulsar);
}

} // namespace

// Of the three notes, two contain a form of "reunion", and results come back sorted by ascending
// date. Choosing a row previews that note, and Return on the list opens the chosen date in the
// main window.
TEST_F(NotasDiaPrograma, BusquedaEnTodasLasNotasMarcaYLlevaALaFechaElegida) {
    const TDateTime otra = hoy - 40;
    Nota(hoy - 50, "Reunión con Álvaro");
    Nota(otra, "REUNION de vecinos; otra reunión mañana");
    Nota(hoy - 30, "Comprar pan");
    Mostrar();
    Usar("AccionEnTodasLasNotas", "FBusquedaNotas", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Busqueda en Notas.");
        EXPECT_EQ(Control<QLabel>(w, "PanelTotal")->text(), " Total: 3 nota(s).");
        auto* texto = Control<QLineEdit>(w, "Texto");
        // " re " trims to two characters, one fewer than TextoBuscable requires. The field is then
        // replaced by MsgLongitudMinimaBusqueda, fully selected so the next keystroke overwrites
        // it.
        texto->setText(" re ");
        Boton(w, "BotonBuscar")->click();
        EXPECT_EQ(texto->text(), MsgLongitudMinimaBusqueda);
        EXPECT_EQ(texto->selectedText(), MsgLongitudMinimaBusqueda);

        texto->setText("reunion");
        Tecla(texto, Qt::Key_Return);
        auto* lista = Control<QListWidget>(w, "Lista");
        ASSERT_EQ(lista->count(), 2);
        // The note from hoy - 50 is listed before the one from hoy - 40, so results are in
        // ascending date order.
        EXPECT_EQ(lista->item(0)->text(), LineaResultado(hoy - 50));
        EXPECT_EQ(lista->item(1)->text(), LineaResultado(otra));
        EXPECT_EQ(Control<QLabel>(w, "PanelResultado")->text(), " Econtradas 2 nota(s).");

        // Selecting row 1 previews its note in the dialog's editor. Its text holds two folded
        // matches of "reunion", and each is marked with a red background.
        lista->setCurrentRow(1);
        auto* nota = Control<TEditorRico>(w, "Nota");
        EXPECT_TRUE(nota->isVisibleTo(w));
        const QList<QTextEdit::ExtraSelection> marcas = nota->extraSelections();
        ASSERT_EQ(marcas.size(), 2);
        for (const auto& m : marcas) {
            EXPECT_EQ(PlegarBusqueda(m.cursor.selectedText()), "reunion");
            EXPECT_EQ(m.format.background().color(), QColor(Qt::red));
        }
        // Return on the list closes the dialog. The main month control and the note editor then
        // move to the selected date.
        Tecla(lista, Qt::Key_Return);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(Control<TVDRMes>(&v, "Mensual")->Fecha(), otra);
    EXPECT_EQ(v.FechaNota(), otra);
    EXPECT_EQ(Control<TEditorRico>(&v, "Nota")->TextoPlano().trimmed(),
              "REUNION de vecinos; otra reunión mañana");
}

// A long-time user's notes outgrow the connection's cache (a small one here): each search finds
// the same dates, and the second deciphers no page again.
TEST_F(NotasDiaPrograma, BusquedaEnMasNotasDeLasQueCabenEnLaCacheNoLasLeeOtraVez) {
    // In SQLite a negative cache_size is a size in KiB, so the connection's page cache is capped
    // at 256 KiB.
    bd.BDUS.ExecSQL(QStringLiteral("PRAGMA cache_size = -256"));
    // The filler is about 3900 characters, so each note is large and 400 of them cannot stay
    // cached.
    const QString relleno = QStringLiteral("Un día cualquiera sin nada que contar. ").repeated(100);
    QStringList esperadas;
    // All 400 writes go into a single transaction, which is committed after the loop.
    bd.BDUS.StartTransaction();
    for (int i = 0; i < 400; ++i) {
        const TDateTime fecha = hoy - 1000 + i;
        // i % 37 == 5 holds for i = 5, 42, … up to 375, so eleven notes contain the searched
        // words. Their dates, in ascending order, are the expected list.
        const bool lleva = i % 37 == 5;
        Nota(fecha, relleno + (lleva ? QStringLiteral("Revisión del coche") : QString()));
        if (lleva)
            esperadas << LineaResultado(fecha);
    }
    bd.BDUS.Commit();
    // Asserts that the database really grew beyond 1024 pages before the search is measured.
    ASSERT_GT(bd.BDUS.ValorSQL(QStringLiteral("PRAGMA page_count")).toLongLong(), 1024);
    Mostrar();
    // The last argument of sqlite3_db_status is the reset flag. Each call therefore returns the
    // cache misses since the previous call and zeroes the counter.
    const auto fallos = [&] {
        int actual = 0, maximo = 0;
        sqlite3_db_status(bd.BDUS.Handle(), SQLITE_DBSTATUS_CACHE_MISS, &actual, &maximo, 1);
        return actual;
    };
    Usar("AccionEnTodasLasNotas", "FBusquedaNotas", [&](QWidget* w) {
        auto* lista = Control<QListWidget>(w, "Lista");
        const auto buscar = [&] {
            Control<QLineEdit>(w, "Texto")->setText("revision");
            Boton(w, "BotonBuscar")->click();
            QStringList halladas;
            for (int i = 0; i < lista->count(); ++i)
                halladas << lista->item(i)->text();
            return halladas;
        };
        // This first call only zeroes the counter, so later readings count misses from the
        // searches alone.
        fallos();
        EXPECT_EQ(buscar(), esperadas);
        // The first search causes more than a thousand misses, but the second identical search
        // causes none. Both return the same eleven dates.
        EXPECT_GT(fallos(), 1000); // the notes were not all cached
        EXPECT_EQ(buscar(), esperadas);
        EXPECT_EQ(fallos(), 0);
        EXPECT_EQ(Control<QLabel>(w, "PanelResultado")->text(), TextoEncontradas(esperadas.size()));
        w->close();
    });
}

TEST_F(NotasDiaPrograma, CopiarSobreOtraNotaPreguntaYAlNegarseQuedanAmbas) {
    // The target date, three days ahead, already has its own note, so both Aceptar clicks trigger
    // the overwrite question.
    const TDateTime destino = hoy + 3;
    Nota(hoy, "la de hoy");
    Nota(destino, "la de otro día");
    Mostrar();
    // The prompter uses these answers in order: No for the first question and Si for the second.
    programa.prompter->Respuestas = {TRespuesta::No, TRespuesta::Si};
    Usar("AccionCopiarAOtraFecha", "FNotaFecha", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Copiar Nota");
        EXPECT_EQ(Control<QLabel>(w, "Titulo")->text(), "   Seleccione la nueva fecha.");
        auto* mes = Control<TVDRMes>(w, "Mes");
        EXPECT_EQ(mes->Fecha(), hoy);
        // The main month control's note markers come along.
        EXPECT_TRUE(mes->Eventos.Lista.contains(FormatoFecha(destino)));
        mes->SetFecha(destino);
        Boton(w, "BotonAceptar")->click();
        EXPECT_TRUE(w->isVisible()); // refused: the dialog stays
        EXPECT_EQ(Texto(destino), "la de otro día");
        // The second click gets Si, so the copy is written and the dialog closes.
        Boton(w, "BotonAceptar")->click();
        EXPECT_FALSE(w->isVisible());
    });
    // The overwrite question was shown once for each Aceptar click, and no other message appeared.
    EXPECT_EQ(programa.prompter->Mostrados,
              (QStringList{MsgSobreescribirNota, MsgSobreescribirNota}));
    EXPECT_EQ(Texto(hoy), "la de hoy");
    EXPECT_EQ(Texto(destino), "la de hoy");
}

// Accepting the note's own date changes nothing and asks nothing. The later move to hoy - 2 leaves
// a single row, at the target date.
TEST_F(NotasDiaPrograma, MoverDejaUnaSolaNotaYAUnaFechaPropiaNoHaceNada) {
    const TDateTime destino = hoy - 2;
    Nota(hoy, "para mover");
    Mostrar();
    Usar("AccionMoverAOtraFecha", "FNotaFecha", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Mover Nota");
        Boton(w, "BotonAceptar")->click(); // its own date
    });
    EXPECT_EQ(Texto(hoy), "para mover");
    EXPECT_EQ(Notas(), 1);

    Usar("AccionMoverAOtraFecha", "FNotaFecha", [&](QWidget* w) {
        Control<TVDRMes>(w, "Mes")->SetFecha(destino);
        Boton(w, "BotonAceptar")->click();
    });
    EXPECT_EQ(Notas(), 1);
    EXPECT_EQ(Texto(destino), "para mover");
    EXPECT_EQ(Texto(hoy), std::nullopt);
    // The editor shows that the note date has no note any more, and the markers follow.
    EXPECT_FALSE(v.ExisteNota);
    EXPECT_TRUE(Control<TEditorRico>(&v, "Nota")->TextoPlano().trimmed().isEmpty());
    const QStringList marcas = Control<TVDRMes>(&v, "Mensual")->Eventos.Lista;
    EXPECT_EQ(marcas, QStringList{FormatoFecha(destino)});
    EXPECT_TRUE(programa.prompter->Mostrados.isEmpty());
}

TEST_F(NotasDiaPrograma, NuevaNotaBreveDesdeMananaConHastaAjustado) {
    // The pictures' library beside the program, as an installed copy has it.
    ASSERT_TRUE(QFile::copy(QDir(prueba::CarpetaProgramas()).filePath(QStringLiteral("vdrg.rcc")),
                            QDir(DirPrograma).filePath(QStringLiteral("vdrg.rcc"))));
    // Aceptar stays disabled until some text is typed, and both dates start on tomorrow. A start
    // date set later than the end date pulls the end date up with it. An end date set before the
    // start date is put back to the start date.
    Usar("AccionNuevaNotaBreve", "FNotasRapidasPropiedades", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Propiedades de la nota.");
        // Its pictures are decoded on this first opening, not at start-up: all are there.
        const auto* menu = w->findChild<QMenu*>(QStringLiteral("ImagenMenu"));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions().size(), 19);
        for (const QAction* a : menu->actions())
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        auto* aceptar = Boton(w, "BotonAceptar");
        auto* desde = Control<QDateEdit>(w, "FechaDesde");
        auto* hasta = Control<QDateEdit>(w, "FechaHasta");
        EXPECT_FALSE(aceptar->isEnabled());
        EXPECT_EQ(desde->date(), AQDate(hoy + 1));
        EXPECT_EQ(hasta->date(), AQDate(hoy + 1));
        prueba::Teclear(Control<QLineEdit>(w, "Texto"), "Dentista");
        EXPECT_TRUE(aceptar->isEnabled());
        desde->setDate(AQDate(hoy + 5));
        EXPECT_EQ(hasta->date(), AQDate(hoy + 5));
        hasta->setDate(AQDate(hoy + 2));
        // Setting the end date to hoy + 2, before the start date hoy + 5, is refused, and the end
        // date stays at hoy + 5.
        EXPECT_EQ(hasta->date(), AQDate(hoy + 5));
        hasta->setDate(AQDate(hoy + 7));
        aceptar->click();
    });
    // hoy + 6 lies inside the saved range from hoy + 5 to hoy + 7. hoy + 4 lies before the start,
    // so it has no notes.
    QList<TNotaBreve> l = bd.NotasRapidas.NotasDelDia(hoy + 6);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Texto, "Dentista");
    EXPECT_EQ(DateOf(l[0].Desde), hoy + 5);
    EXPECT_EQ(DateOf(l[0].Hasta), hoy + 7);
    EXPECT_TRUE(bd.NotasRapidas.NotasDelDia(hoy + 4).isEmpty());
}

// The dialog is built on its own, with three plain pixmaps and 9 May as its day. Choosing the
// third picture enables Aceptar before any text is typed. The saved note shows from 10 May and
// keeps picture index 2.
TEST(NotasRapidasPropiedades, ElMenuDeImagenesEligeElDibujo) {
    Programa programa{true};
    TBasesDatos bd;
    ASSERT_TRUE(prueba::CrearYAbrir(bd));
    QList<QPixmap> dibujos;
    for (const QColor c : {Qt::red, Qt::green, Qt::blue}) {
        QPixmap p(16, 16);
        p.fill(c);
        dibujos << p;
    }
    TFNotasRapidasPropiedades f(bd.NotasRapidas, dibujos, EncodeDate(2026, 5, 9));
    ASSERT_EQ(f.ImagenMenu->objectName(), "ImagenMenu");
    ASSERT_EQ(f.ImagenMenu->actions().size(), 3);
    EXPECT_FALSE(Boton(&f, "BotonAceptar")->isEnabled());
    f.ImagenMenu->actions()[2]->trigger();
    EXPECT_TRUE(Boton(&f, "BotonAceptar")->isEnabled());
    Control<QLineEdit>(&f, "Texto")->setText("Azul");
    Boton(&f, "BotonAceptar")->click();
    const QList<TNotaBreve> l = bd.NotasRapidas.NotasDelDia(EncodeDate(2026, 5, 10));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Imagen, 2);
    // The database is closed explicitly here, because a plain TEST has no fixture TearDown to do
    // it.
    bd.CerrarBDUS();
}

// The first send, to a port where nothing listens, shows one failure message and leaves the dialog
// open. The second send, to the local server, closes the dialog and adds no new message.
TEST_F(NotasDiaPrograma, CorreoDeLaNotaLlegaYUnFalloNoSeDaPorBueno) {
    prueba::TServidorSMTP smtp{"yo@ejemplo.es", "clave"};
    prueba::TServidorPOP3 pop{"yo@ejemplo.es", "clave"};
    ASSERT_TRUE(smtp.Arrancado() && pop.Arrancado());
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO AGEmail (Email) VALUES (?)"),
                    {QStringLiteral(" ana@ejemplo.es ")});
    Nota(hoy, "Texto de la nota con eñe");
    Mostrar();
    bool agenda = false;
    // The Agenda hook is replaced, so BotonAgenda only sets a flag instead of opening its module.
    v.Abridores.Agenda = [&](QWidget*) { agenda = true; };

    // Nobody listening first: the failure is said and the dialog stays; then the real server.
    ConfigUsuario.TXCorreo = CorreoDePrueba(prueba::PuertoLibre(), pop.Puerto());
    Usar("AccionEnviarCorreo", "FEnvioNotaCorreo", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Envío por correo electrónico.");
        auto* para = Control<QComboBox>(w, "Lista");
        // The combo lists the single AGEmail entry, trimmed of the spaces it was stored with.
        EXPECT_EQ(para->count(), 1);
        EXPECT_EQ(para->itemText(0), "ana@ejemplo.es");
        Boton(w, "BotonAgenda")->click();
        para->setCurrentText("ana@ejemplo.es");
        Control<QLineEdit>(w, "Asunto")->setText("La nota");
        // The dialogue runs on a worker: the dialog waits for its end as an event.
        const auto enviar = [w] {
            Boton(w, "BotonEnviar")->click();
            QElapsedTimer t;
            t.start();
            while (static_cast<TFEnvioNotaCorreo*>(w)->Enviando() && t.elapsed() < 30000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        enviar();
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(programa.prompter->Mostrados.size(), 1);
        EXPECT_TRUE(programa.prompter->Mostrados[0].startsWith(
            "No se ha podido enviar la nota por correo."));
        ConfigUsuario.TXCorreo = CorreoDePrueba(smtp.Puerto(), pop.Puerto());
        enviar();
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_TRUE(agenda);
    ASSERT_EQ(smtp.Mensajes().size(), 1);
    const QByteArray m = smtp.Mensajes()[0];
    EXPECT_TRUE(m.contains("text/html")) << m.toStdString();
    // The prompter still shows only the first failure message: a successful send shows nothing.
    EXPECT_EQ(programa.prompter->Mostrados.size(), 1);
    EXPECT_FALSE(QFile::exists(DirDatos + "NOTA.htm"));
}

// The prompter supplies a path without an extension, and the note is written to that path with
// .htm appended. The characters < > & come out as entities, and only the file dialog's title is
// recorded.
TEST_F(NotasDiaPrograma, GuardarNotaComoHtml) {
    Nota(hoy, "Lista: <pan> & leche");
    Mostrar();
    const QString ruta = prueba::CarpetaNueva("html") + "/nota";
    programa.prompter->Textos = {ruta};
    Control<QAction>(&v, "AccionGuardarHtml")->trigger();
    const QString html = QString::fromLatin1(prueba::LeerFichero(ruta + ".htm"));
    EXPECT_TRUE(html.contains("<html", Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_TRUE(html.contains("Lista: &lt;pan&gt; &amp; leche")) << html.toStdString();
    // The file dialog alone: no error.
    EXPECT_EQ(programa.prompter->Mostrados, QStringList{"Guardar Nota como HTML"});
}

// The e-mailed note declares one charset, the one its bytes are in, and its HTML carries the
// paragraph and character formats the editor writes instead of their RTF codes: judged by
// python's e-mail and HTML parsers on the message the server received.
TEST_F(NotasDiaPrograma, CorreoDeLaNotaUnSoloJuegoDeCaracteresYSusFormatos) {
    // The note is rebuilt through the editor's formatting calls before it is sent: a yellow
    // background run, a justified paragraph, one indent step and a two-item bulleted list. A
    // Python script then reports what the received HTML contains.
    prueba::TServidorSMTP smtp{"yo@ejemplo.es", "clave"};
    prueba::TServidorPOP3 pop{"yo@ejemplo.es", "clave"};
    ASSERT_TRUE(smtp.Arrancado() && pop.Arrancado());
    Nota(hoy, "x");
    Mostrar();
    auto* nota = Control<TEditorRico>(&v, "Nota");
    // Limpiar empties the editor and sets Arial 10 as the base font for the text inserted after
    // it.
    nota->Limpiar(QFont(QStringLiteral("Arial"), 10));
    nota->insertPlainText(QStringLiteral("normal "));
    nota->PonerColorFondo(QColor(255, 255, 0));
    nota->insertPlainText(QStringLiteral("fondo amarillo"));
    // An invalid QColor turns the background off, so " año" is written without yellow.
    nota->PonerColorFondo(QColor());
    nota->insertPlainText(QStringLiteral(" año\n"));
    nota->Alinear(Qt::AlignJustify);
    nota->insertPlainText(QStringLiteral("justificado\n"));
    nota->Alinear(Qt::AlignLeft);
    // The indent applies to the "sangrado" paragraph only and is reduced again before the bullets.
    nota->AumentarSangria();
    nota->insertPlainText(QStringLiteral("sangrado\n"));
    nota->ReducirSangria();
    nota->PonerVinetas(true);
    nota->insertPlainText(QStringLiteral("viñeta uno\nviñeta dos"));
    ConfigUsuario.TXCorreo = CorreoDePrueba(smtp.Puerto(), pop.Puerto());
    Usar("AccionEnviarCorreo", "FEnvioNotaCorreo", [&](QWidget* w) {
        Control<QComboBox>(w, "Lista")->setCurrentText("ana@ejemplo.es");
        Control<QLineEdit>(w, "Asunto")->setText("La nota");
        Boton(w, "BotonEnviar")->click();
        QElapsedTimer t;
        t.start();
        while (static_cast<TFEnvioNotaCorreo*>(w)->Enviando() && t.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    });
    ASSERT_EQ(smtp.Mensajes().size(), 1);
    const QString correo = prueba::CarpetaNueva("correo") + "/nota.eml";
    prueba::EscribirFichero(correo, smtp.Mensajes()[0]);
    // The script prints one tagged line for each of the following: the header charset, the
    // charsets in meta tags, each align and style attribute, the bullet items joined by "|", the
    // backslash words found in the HTML, and whether "año" appears in either encoding.
    const char* const guion = R"(
import sys, email, email.policy, re
from html.parser import HTMLParser
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
parte = m.get_body(preferencelist=('html',))
html = parte.get_content()
metas = re.findall(r'charset=([\w-]+)', html, re.I)
print('cabecera', parte.get_content_charset().lower())
print('meta', ' '.join(x.lower() for x in metas))
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.pila = []; self.items = []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'li': self.items.append('')
        if a.get('align'): print('align', a['align'])
        if a.get('style'): print('style', a['style'])
    def handle_data(self, d):
        if self.items: self.items[-1] += d
p = P(); p.feed(html)
print('items', '|'.join(i.strip() for i in p.items))
print('rtf', ' '.join(sorted(set(re.findall(r'\\[a-z]+', html)))))
print('texto', 'año' in html or 'a&ntilde;o' in html)
)";
    int codigo = -1;
    QProcess py;
    // python3 must be on the PATH. The script is passed through -c, and the .eml path arrives as
    // sys.argv[1].
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(guion), correo});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QStringList salida =
        QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    codigo = py.exitCode();
    // On a nonzero exit, the script's standard error is shown as the failure message.
    ASSERT_EQ(codigo, 0) << py.readAllStandardError().toStdString();
    EXPECT_TRUE(salida.contains("cabecera utf-8")) << salida.join('\n').toStdString();
    EXPECT_TRUE(salida.contains("meta utf-8")) << salida.join('\n').toStdString();
    EXPECT_TRUE(salida.contains("align justify")) << salida.join('\n').toStdString();
    // QColor(255, 255, 0) must appear as background-color #FFFF00 in a style attribute.
    EXPECT_TRUE(salida.contains("style background-color: #FFFF00"))
        << salida.join('\n').toStdString();
    // One indent step must appear as a left margin of 15pt.
    EXPECT_TRUE(salida.contains("style margin-left: 15pt")) << salida.join('\n').toStdString();
    // The bullet items may come out either as UTF-8 or as entities, and both forms are accepted.
    EXPECT_TRUE(salida.contains("items viñeta uno|viñeta dos") ||
                salida.contains("items vi&ntilde;eta uno|vi&ntilde;eta dos"))
        << salida.join('\n').toStdString();
    // "rtf " with nothing after it means the set of backslash words found in the HTML was empty,
    // so no RTF code leaked into the HTML.
    EXPECT_TRUE(salida.contains("rtf ")) << salida.join('\n').toStdString();
    EXPECT_TRUE(salida.contains("texto True")) << salida.join('\n').toStdString();
}

// A picture copied with its text from another rich-text document and pasted (Ctrl+V) into the
// day note is stored in the note like an inserted one.
TEST_F(NotasDiaPrograma, ImagenPegadaEnLaNotaDelDiaSeGuarda) {
    // A picture is copied with Ctrl+C from a separate editor and pasted with Ctrl+V at the end of
    // today's note. After the save, the stored RTF must hold a picture group that reads back as
    // the same 12×8 red image.
    Nota(hoy, "Hoy");
    Mostrar();
    TEditorRico origen;
    QImage rojo(12, 8, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    // The image is registered as a document resource under the name that the image format refers
    // to, so copying the selection carries its pixels.
    origen.document()->addResource(QTextDocument::ImageResource, QUrl("zimagen:1"), rojo);
    origen.insertPlainText(" con dibujo ");
    QTextImageFormat imagen;
    imagen.setName("zimagen:1");
    origen.textCursor().insertImage(imagen);
    origen.selectAll();
    auto control = [](QWidget* w, int tecla) {
        QKeyEvent pulsar(QEvent::KeyPress, tecla, Qt::ControlModifier);
        QApplication::sendEvent(w, &pulsar);
    };
    control(&origen, Qt::Key_C);
    auto* nota = Control<TEditorRico>(&v, "Nota");
    nota->moveCursor(QTextCursor::End);
    control(nota, Qt::Key_V);
    // GuardarNotaPendiente writes the editor's unsaved changes to the Notas row, so the query
    // below reads the pasted content.
    v.GuardarNotaPendiente();
    const QByteArray rtf =
        bd.BDUS.ValorSQL(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {hoy})
            .toByteArray();
    EXPECT_TRUE(rtf.contains("{\\pict")) << rtf.toStdString();
    QTextDocument leido;
    ASSERT_TRUE(LeerRtf(rtf, &leido));
    // The image takes one object-replacement character in the plain text. Removing it leaves only
    // the typed text for comparison.
    EXPECT_EQ(leido.toPlainText().remove(QChar::ObjectReplacementCharacter),
              QStringLiteral("Hoy con dibujo "));
    QImage guardada;
    // The loop walks every fragment of every block. For an image fragment, it looks up the
    // resource by the image's name and decodes the bytes with QImage::fromData.
    for (QTextBlock b = leido.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                guardada = QImage::fromData(
                    leido
                        .resource(QTextDocument::ImageResource,
                                  QUrl(it.fragment().charFormat().toImageFormat().name()))
                        .toByteArray());
    EXPECT_EQ(guardada.size(), QSize(12, 8));
    EXPECT_EQ(guardada.pixelColor(3, 3), QColor(Qt::red));
}
