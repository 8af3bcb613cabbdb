// What the user writes in the notes manager survives saving, reopening, printing and export:
// judged on the stored RTF, the exported files and the printed pages, by outside tools where
// one fits.
#include "DocumentoNotas.h"
#include "EditorRico.h"
#include "Modulos.h"
#include "UGestorNotas.h"
#include "UPreviewRV.h"
#include "UZentilo.h"
#include "almacen_prueba.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "prompter.h"
#include "vdrcarpetas.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

QString Ejecutar(const QString& programa, const QStringList& args, int* codigo = nullptr) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(30000);
    if (codigo)
        *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages pdfinfo counts in a PDF of the document as the preview lays it out.
int PaginasImpresas(const QTextDocument& documento, const QString& nombre) {
    const QString ruta = prueba::CarpetaNueva(QStringLiteral("paginas")) + QLatin1Char('/') +
                         nombre + QStringLiteral(".pdf");
    QPrinter impresora;
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    impresora.setPageSize(QPageSize(QPageSize::A4));
    impresora.setPageMargins(MargenesPaginaPorDefecto, QPageLayout::Millimeter);
    documento.print(&impresora);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(Ejecutar(QStringLiteral("pdfinfo"), {ruta}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// What a browser's parser finds in an HTML file (python's html.parser): one line for each
// paragraph, list item, line and picture: tag|blockquotes around it|style|text or src.
QStringList Html(const QString& ruta) {
    static const char* const kGuion = R"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.citas = 0; self.actual = None; self.filas = []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'blockquote': self.citas += 1
        if tag in ('p', 'li'): self.actual = [tag, str(self.citas), a.get('style') or '', '']
        if tag in ('hr', 'img'): self.filas.append([tag, str(self.citas), '', a.get('src') or ''])
    def handle_endtag(self, tag):
        if tag == 'blockquote': self.citas -= 1
        if tag in ('p', 'li') and self.actual: self.filas.append(self.actual); self.actual = None
    def handle_data(self, d):
        if self.actual: self.actual[3] += d
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())
for f in p.filas: print('|'.join(f).replace('\xa0', '~'))
)";
    int codigo = -1;
    const QString salida =
        Ejecutar(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kGuion), ruta},
                 &codigo);
    EXPECT_EQ(codigo, 0) << ruta.toStdString();
    return salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct TextoRico : ::testing::Test {
    BaseNotas b;
    TPrompterDePrueba prompter;
    std::unique_ptr<TFGestorNotas> f;

    void Abrir() { f = std::make_unique<TFGestorNotas>(b.bd); }
    // The messages shown, without the titles of the file dialogs the script answered.
    QStringList Mensajes() {
        QStringList r = prompter->Mostrados;
        r.removeIf([](const QString& m) {
            return m == QLatin1String("Importar archivos") ||
                   m == QLatin1String("Exportar archivos") || m == QLatin1String("Insertar Imagen");
        });
        return r;
    }
    TEditorRico* Editor() { return f->findChild<TEditorRico*>(QStringLiteral("EditorNotas")); }
    QAction* Mando(const char* nombre) { return f->findChild<QAction*>(QLatin1String(nombre)); }
    void Editar(const QString& nombre) {
        ASSERT_TRUE(f->SeleccionarNodo(nombre));
        Mando("Editar")->trigger();
        ASSERT_FALSE(Editor()->isReadOnly());
        Editor()->moveCursor(QTextCursor::End);
    }
    void Intro() {
        QKeyEvent pulsar(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(Editor(), &pulsar);
    }
    // The stored document's RTF.
    QByteArray Rtf(const QString& nombre) {
        QByteArray blob;
        EXPECT_TRUE(b.almacen->LeerDocumento(nombre, &blob));
        EXPECT_TRUE(blob.startsWith("ZNOTA1\n"));
        return qUncompress(blob.mid(7));
    }
    // "Exportar ..." with the filter and the name the user gives.
    void Exportar(const QString& filtro, const QString& ruta) {
        prompter->Filtros << filtro;
        prompter->Textos << ruta;
        Mando("Exportar")->trigger();
    }
    void ConImagen(const QString& nombre, QColor color) {
        const QString png =
            prueba::CarpetaNueva(QStringLiteral("imagen")) + QStringLiteral("/i.png");
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(color);
        EXPECT_TRUE(img.save(png));
        Editar(nombre);
        prueba::Teclear(Editor(), QStringLiteral("Dibujo "));
        prompter->Textos << png;
        Mando("InsertarImagen")->trigger();
    }
    // The page count the print preview shows for the shown document ("1 / n").
    QString PaginasVistaPrevia() {
        QString etiqueta;
        auto hecho = prueba::AlAbrirse(QStringLiteral("PrevisualizarRV"), [&](QWidget* w) {
            static_cast<TPrevisualizarRV*>(w)->PrimeraPagina();
            etiqueta = w->findChild<QLabel*>(QStringLiteral("EtiPaginaNum"))->text();
        });
        Mando("Imprimir")->trigger();
        EXPECT_TRUE(*hecho);
        return etiqueta;
    }
};

} // namespace

// A page break typed between paragraphs is stored as \page, read back before the paragraph it
// was put before, and only that one: the pages printed after reopening are the ones written.
TEST_F(TextoRico, ElSaltoDePaginaSeGuardaYNoSeExtiende) {
    const struct {
        const char* nombre;
        QStringList antes, despues; // paragraphs before and after the break
        const char* paginas;
    } casos[] = {
        {"uno", {"uno"}, {"dos", "tres"}, "1 / 2"},
        {"abcd", {"a"}, {"b", "c", "d"}, "1 / 2"},
    };
    for (const auto& c : casos) {
        const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
        Abrir();
        Editar(nombre);
        prueba::Teclear(Editor(), c.antes.join(QString()));
        Mando("SaltoPagina")->trigger();
        for (int i = 0; i < c.despues.size(); ++i) {
            if (i > 0)
                Intro();
            prueba::Teclear(Editor(), c.despues[i]);
        }
        EXPECT_EQ(PaginasVistaPrevia(), QLatin1String(c.paginas)) << c.nombre;
        Mando("Guardar")->trigger();
        const QByteArray rtf = Rtf(nombre);
        EXPECT_EQ(rtf.count("\\page"), 1) << rtf.toStdString();
        // Reopened, the break stands before the first paragraph after it and nowhere else.
        Abrir();
        ASSERT_TRUE(f->SeleccionarNodo(nombre));
        QTextDocument* d = Editor()->document();
        QStringList conSalto;
        for (QTextBlock bl = d->begin(); bl.isValid(); bl = bl.next())
            if (bl.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                conSalto << bl.text();
        EXPECT_EQ(conSalto, QStringList{c.despues.first()}) << c.nombre;
        EXPECT_EQ(d->toPlainText(), (c.antes + c.despues).join(QLatin1Char('\n')));
        EXPECT_EQ(PaginasVistaPrevia(), QLatin1String(c.paginas)) << c.nombre;
        EXPECT_EQ(PaginasImpresas(*d, nombre), 2) << c.nombre;
    }
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join('|').toStdString();
}

// "Insertar Línea Horizontal." is stored as an empty paragraph with a bottom border, as RTF
// writers keep a line, and drawn again across the page when the document is reopened.
TEST_F(TextoRico, LaLineaHorizontalSeGuardaYSeVeAlReabrir) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    Editar(nombre);
    prueba::Teclear(Editor(), QStringLiteral("arriba"));
    Mando("LineaHorizontal")->trigger();
    Mando("Guardar")->trigger();
    const QByteArray rtf = Rtf(nombre);
    EXPECT_TRUE(rtf.contains("\\brdrb")) << rtf.toStdString();
    Abrir();
    f->resize(800, 600);
    f->show();
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    int lineas = 0;
    for (QTextBlock bl = Editor()->document()->begin(); bl.isValid(); bl = bl.next())
        lineas += bl.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    EXPECT_EQ(lineas, 1);
    // On screen: a row of the page dark across most of its width.
    QApplication::processEvents();
    const QImage hoja = Editor()->viewport()->grab().toImage();
    int mejor = 0;
    for (int y = 0; y < hoja.height(); ++y) {
        int oscuros = 0;
        for (int x = 0; x < hoja.width(); ++x)
            oscuros += qGray(hoja.pixel(x, y)) < 200;
        mejor = std::max(mejor, oscuros);
    }
    EXPECT_GT(mejor, hoja.width() * 6 / 10);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join('|').toStdString();
}

// A picture copied with the text of one document (select all, Ctrl+C) and pasted into another
// (Ctrl+V) is stored in that document like an inserted one.
TEST_F(TextoRico, LaImagenPegadaSeGuardaEnElDocumento) {
    const QString origen = b.almacen->Nuevo(NombreRaizNotas, false);
    const QString destino = b.almacen->Nuevo(NombreRaizNotas, false);
    const QString png = prueba::CarpetaNueva(QStringLiteral("pegar")) + QStringLiteral("/r.png");
    QImage rojo(12, 8, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    ASSERT_TRUE(rojo.save(png));
    Abrir();
    Editar(origen);
    prueba::Teclear(Editor(), QStringLiteral("Imagen: "));
    prompter->Textos << png;
    Mando("InsertarImagen")->trigger();
    auto tecla = [this](int codigo) {
        QKeyEvent pulsar(QEvent::KeyPress, codigo, Qt::ControlModifier);
        QApplication::sendEvent(Editor(), &pulsar);
    };
    Mando("SeleccionarTodo")->trigger();
    tecla(Qt::Key_C);
    Editar(destino);
    tecla(Qt::Key_V);
    Mando("Guardar")->trigger();
    const QByteArray rtf = Rtf(destino);
    EXPECT_TRUE(rtf.contains("Imagen: {\\pict")) << rtf.left(400).toStdString();
    // Reopened: the red picture, whole.
    Abrir();
    ASSERT_TRUE(f->SeleccionarNodo(destino));
    QTextDocument* d = Editor()->document();
    QImage leida;
    for (QTextBlock bl = d->begin(); bl.isValid(); bl = bl.next())
        for (auto it = bl.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                leida = QImage::fromData(
                    d->resource(QTextDocument::ImageResource,
                                QUrl(it.fragment().charFormat().toImageFormat().name()))
                        .toByteArray());
    ASSERT_FALSE(leida.isNull());
    EXPECT_EQ(leida.size(), QSize(12, 8));
    EXPECT_EQ(leida.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join('|').toStdString();
}

// Two documents exported as HTML into one folder: each page keeps showing its own picture.
TEST_F(TextoRico, CadaExportacionHtmlConservaSusImagenes) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("html"));
    const QString a = b.almacen->Nuevo(NombreRaizNotas, false);
    const QString b2 = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    ConImagen(a, Qt::red);
    Exportar(QStringLiteral("HTML Simplificado (*.htm *.html)"), carpeta + QStringLiteral("/a"));
    ConImagen(b2, Qt::blue);
    Exportar(QStringLiteral("HTML Simplificado (*.htm *.html)"),
             carpeta + QStringLiteral("/b.htm"));
    for (const auto& [pagina, color] :
         {std::pair{"a.htm", QColor(Qt::red)}, std::pair{"b.htm", QColor(Qt::blue)}}) {
        const QStringList filas = Html(carpeta + QLatin1Char('/') + QLatin1String(pagina));
        const QStringList imagenes = filas.filter(QRegularExpression(QStringLiteral("^img\\|")));
        ASSERT_EQ(imagenes.size(), 1) << filas.join('\n').toStdString();
        const QString src = imagenes.first().section(QLatin1Char('|'), 3);
        EXPECT_TRUE(src.startsWith(QLatin1String("img"))) << src.toStdString();
        const QImage img(carpeta + QLatin1Char('/') + src);
        ASSERT_FALSE(img.isNull()) << src.toStdString();
        EXPECT_EQ(img.pixelColor(5, 5), color) << pagina;
    }
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join('|').toStdString();
}

// The filter chosen in the export dialog decides what is written, and gives a name without an
// extension its own; each file is judged by a tool that reads its kind.
TEST_F(TextoRico, LaExportacionSigueElFiltroElegido) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("filtros"));
    Abrir();
    Editar(nombre);
    prueba::Teclear(Editor(), QStringLiteral("solo ascii"));
    const struct {
        const char* filtro;
        const char* nombre;
        const char* fichero;
    } casos[] = {
        {"Ficheros RTF (*.rtf)", "sinext", "sinext.rtf"},
        {"HTML con CSS (*.htm *.html)", "pagina.htm", "pagina.htm"},
        {"HTML Simplificado (*.htm *.html)", "simple", "simple.htm"},
        {"Ficheros de Texto Unicode (*.txt)", "unicode", "unicode.txt"},
        {"Ficheros de Texto (*.txt)", "ansi", "ansi.txt"},
    };
    for (const auto& c : casos)
        Exportar(QLatin1String(c.filtro), carpeta + QLatin1Char('/') + QLatin1String(c.nombre));
    const QDir dir(carpeta);
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{"ansi.txt", "pagina.htm", "simple.htm", "sinext.rtf", "unicode.txt"}));
    // unrtf reads the RTF.
    int codigo = -1;
    EXPECT_TRUE(Ejecutar(QStringLiteral("unrtf"),
                         {QStringLiteral("--text"), dir.filePath("sinext.rtf")}, &codigo)
                    .contains(QLatin1String("solo ascii")));
    EXPECT_EQ(codigo, 0);
    // The CSS page has its style sheet, the simple one none.
    const QString estilo = QStringLiteral("import sys,html.parser as h\n"
                                          "class P(h.HTMLParser):\n"
                                          "  n=0\n"
                                          "  def handle_starttag(s,t,a):\n"
                                          "    if t=='style': P.n+=1\n"
                                          "P().feed(open(sys.argv[1]).read()); print(P.n)");
    EXPECT_EQ(
        Ejecutar(QStringLiteral("python3"), {"-c", estilo, dir.filePath("pagina.htm")}).trimmed(),
        QStringLiteral("1"));
    EXPECT_EQ(
        Ejecutar(QStringLiteral("python3"), {"-c", estilo, dir.filePath("simple.htm")}).trimmed(),
        QStringLiteral("0"));
    // Unicode text carries its byte-order mark even when every character is ASCII.
    const QString bom =
        QStringLiteral("import sys; d=open(sys.argv[1],'rb').read(); print(d[:2]==b'\\xff\\xfe', "
                       "d.decode('utf-16').strip())");
    EXPECT_EQ(
        Ejecutar(QStringLiteral("python3"), {"-c", bom, dir.filePath("unicode.txt")}).trimmed(),
        QStringLiteral("True solo ascii"));
    EXPECT_EQ(prueba::LeerFichero(dir.filePath("ansi.txt")), QByteArray("solo ascii\r\n"));
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join('|').toStdString();
}

// Indents and empty paragraphs reach both HTML forms: margins in the CSS one, blockquotes in the
// simple one, and an empty paragraph keeps a visible line.
TEST_F(TextoRico, LaExportacionHtmlConservaSangriasYLineasVacias) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("sangrias"));
    prueba::EscribirFichero(carpeta + QStringLiteral("/origen.rtf"),
                            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
                            "\\pard normal\\par\r\n"
                            "\\pard\\par\r\n"
                            "\\pard\\li720 sangrado\\par\r\n"
                            "\\pard\\li1440\\fi-360 colgante\\par\r\n"
                            "}\r\n");
    Abrir();
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    prompter->Textos << carpeta + QStringLiteral("/origen.rtf");
    Mando("Importar")->trigger();
    ASSERT_EQ(Editor()->toPlainText(), QStringLiteral("normal\n\nsangrado\ncolgante"));
    Exportar(QStringLiteral("HTML con CSS (*.htm *.html)"), carpeta + QStringLiteral("/css.htm"));
    Exportar(QStringLiteral("HTML Simplificado (*.htm *.html)"),
             carpeta + QStringLiteral("/simple.htm"));
    EXPECT_EQ(Html(carpeta + QStringLiteral("/css.htm")),
              (QStringList{"p|0||normal", "p|0||~", "p|0|margin-left: 36pt|sangrado",
                           "p|0|margin-left: 72pt; text-indent: -18pt|colgante"}));
    EXPECT_EQ(Html(carpeta + QStringLiteral("/simple.htm")),
              (QStringList{"p|0||normal", "p|0||~", "p|1||sangrado", "p|2||colgante"}));
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join('|').toStdString();
}

// An RTF file of a word processor: its tables stay tables (Word's and pandoc's shapes), a
// HYPERLINK field keeps its target, footnotes are kept as text at the end, and hidden text,
// which the editor cannot show, is told as left out. All of it survives saving.
TEST_F(TextoRico, ImportarRtfConservaTablasEnlacesYNotasYDiceLoOmitido) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("word"));
    prueba::EscribirFichero(
        carpeta + QStringLiteral("/informe.rtf"),
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
        "\\pard Antes{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Texto de la nota.}\\par\r\n"
        "\\pard Visible{\\v oculto}fin\\par\r\n"
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A1\\cell B1\\cell\\row\r\n"
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A2\\cell B2\\cell\\row\r\n"
        "\\pard Ver {\\field{\\*\\fldinst HYPERLINK \"https://ejemplo.es/pagina\"}"
        "{\\fldrslt la p\\'e1gina}} ya.\\par\r\n"
        // pandoc's table: every cell a group of its own paragraphs
        "{\\trowd \\trgaph120\r\n\\clbrdrb\\brdrs\\cellx4320\\clbrdrb\\brdrs\\cellx8640\r\n"
        "\\trkeep\\intbl\r\n{\r\n{{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 "
        "X1\\par}\r\n\\cell}\r\n"
        "{{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 Y1\\par}\r\n\\cell}\r\n}\r\n\\intbl\\row}\r\n"
        "{\\pard \\ql \\f0 Fin\\par}\r\n"
        "}\r\n");
    Abrir();
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    prompter->Textos << carpeta + QStringLiteral("/informe.rtf");
    Mando("Importar")->trigger();
    EXPECT_EQ(Mensajes(), QStringList{MsgContenidoOmitido + QStringLiteral("texto oculto.")});
    Mando("Guardar")->trigger();
    const QByteArray rtf = Rtf(nombre);
    EXPECT_TRUE(rtf.contains("HYPERLINK \"https://ejemplo.es/pagina\"")) << rtf.toStdString();
    EXPECT_EQ(rtf.count("\\row"), 3) << rtf.toStdString();

    // Reopened from Data.db.
    Abrir();
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    QTextDocument* d = Editor()->document();
    QList<QStringList> tablas;
    QTextTable* ultima = nullptr;
    for (QTextBlock bl = d->begin(); bl.isValid(); bl = bl.next())
        if (QTextTable* t = QTextCursor(bl).currentTable(); t && t != ultima) {
            ultima = t;
            QStringList celdas;
            for (int fila = 0; fila < t->rows(); ++fila)
                for (int col = 0; col < t->columns(); ++col) {
                    QTextCursor c = t->cellAt(fila, col).firstCursorPosition();
                    c.setPosition(t->cellAt(fila, col).lastPosition(), QTextCursor::KeepAnchor);
                    celdas << c.selectedText();
                }
            tablas << celdas;
        }
    EXPECT_EQ(tablas, (QList<QStringList>{{"A1", "B1", "A2", "B2"}, {"X1", "Y1"}}));
    const QString texto = d->toPlainText();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Antes1\nVisiblefin\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Ver la página ya.")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("Fin\n[1] Texto de la nota.")))
        << texto.toStdString();
    QString destino;
    for (QTextBlock bl = d->begin(); bl.isValid(); bl = bl.next())
        for (auto it = bl.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == QStringLiteral("la página"))
                destino = it.fragment().charFormat().anchorHref();
    EXPECT_EQ(destino, QStringLiteral("https://ejemplo.es/pagina"));
    // Exported as HTML, the cells are a table's cells.
    Exportar(QStringLiteral("HTML Simplificado (*.htm *.html)"), carpeta + QStringLiteral("/t"));
    const QString celdas = QStringLiteral(
        "import sys,html.parser as h\n"
        "class P(h.HTMLParser):\n"
        "  td=0; c=[]\n"
        "  def handle_starttag(s,t,a):\n"
        "    if t=='td': P.td+=1; P.c.append('')\n"
        "  def handle_endtag(s,t):\n"
        "    if t=='td': P.td-=1\n"
        "  def handle_data(s,d):\n"
        "    if P.td: P.c[-1]+=d\n"
        "P().feed(open(sys.argv[1]).read()); print('|'.join(x.strip() for x in P.c))");
    EXPECT_EQ(
        Ejecutar(QStringLiteral("python3"), {"-c", celdas, carpeta + QStringLiteral("/t.htm")})
            .trimmed(),
        QStringLiteral("A1|B1|A2|B2|X1|Y1"));
    // unrtf, which nobody here wrote, reads the stored document's cells, linked text and note.
    const QString guardado = carpeta + QStringLiteral("/guardado.rtf");
    prueba::EscribirFichero(guardado, rtf);
    const QString html = Ejecutar(QStringLiteral("unrtf"), {QStringLiteral("--html"), guardado});
    for (const char* parte : {"A1", "B2", "X1", "Y1", "la p&aacute;gina", "Texto de la nota"})
        EXPECT_TRUE(html.contains(QLatin1String(parte))) << parte << "\n" << html.toStdString();
}

// "Configurar Página" opens on a machine without any printer (the PDF printer's page): the
// margins set in it lay out the pages the preview shows and prints.
TEST_F(TextoRico, ConfigurarPaginaSinImpresora) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    Editar(nombre);
    prueba::Teclear(Editor(), QStringLiteral("texto"));
    auto hecho = prueba::AlAbrirse(QStringLiteral("FConfigurarPagina"), [](QWidget* w) {
        // Millimetres, whatever the locale's measurement system.
        auto* unidad = w->findChild<QComboBox*>(QStringLiteral("unitCombo"));
        ASSERT_TRUE(unidad);
        const int mm = unidad->findData(QVariant::fromValue(QPageLayout::Millimeter));
        ASSERT_GE(mm, 0);
        unidad->setCurrentIndex(mm);
        const std::pair<const char*, double> margenes[] = {
            {"leftMargin", 10}, {"topMargin", 15}, {"rightMargin", 30}, {"bottomMargin", 5}};
        for (const auto& [campo, mm] : margenes) {
            auto* caja = w->findChild<QDoubleSpinBox*>(QLatin1String(campo));
            ASSERT_TRUE(caja) << campo;
            caja->setValue(mm);
        }
        static_cast<QDialog*>(w)->accept();
    });
    Mando("ConfigurarPagina")->trigger();
    ASSERT_TRUE(*hecho);
    EXPECT_EQ(f->MargenesPagina, QMarginsF(10, 15, 30, 5));
    // The preview lays the page out inside them: A4, 210 - 10 - 30 mm wide.
    double ancho = 0;
    auto vista = prueba::AlAbrirse(QStringLiteral("PrevisualizarRV"), [&](QWidget* w) {
        ancho = static_cast<TPrevisualizarRV*>(w)->AnchoPagina();
    });
    Mando("Imprimir")->trigger();
    ASSERT_TRUE(*vista);
    EXPECT_NEAR(ancho, 170 / 25.4 * 72, 1);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join('|').toStdString();
}

// Opened from the main window at its own size, the format bars show every control, the font
// and size lists included, with no overflow handle; the file dialogs open in the user's
// documents, not in the program's folder.
TEST(GestorNotasPrograma, BarrasCompletasYDialogosEnDocumentos) {
    Programa p;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    v.show();
    auto hecho = prueba::AlAbrirse(QStringLiteral("FGestorNotas"), [&](QWidget* w) {
        auto* f = static_cast<TFGestorNotas*>(w);
        // As large as the main window, as far as the screen holds it with a desktop's frame
        // (a 25-pixel title bar, 4-pixel borders).
        const QSize sitio =
            QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(8, 29);
        EXPECT_EQ(w->size(), v.size().boundedTo(sitio));
        auto mando = [w](const char* n) { return w->findChild<QAction*>(QLatin1String(n)); };
        mando("NuevoElemento")->trigger();
        ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Nuevo Elemento")));
        mando("Editar")->trigger();
        QApplication::processEvents();
        for (const char* nombre : {"BarraArbol", "BarraFormato", "BarraFormato2"}) {
            auto* barra = w->findChild<QToolBar*>(QLatin1String(nombre));
            ASSERT_TRUE(barra && barra->isVisible()) << nombre;
            for (auto* ext :
                 barra->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
                EXPECT_FALSE(ext->isVisible()) << nombre;
            for (QAction* a : barra->actions()) {
                QWidget* control = barra->widgetForAction(a);
                ASSERT_TRUE(control) << a->objectName().toStdString();
                EXPECT_TRUE(control->isVisible()) << nombre << " " << a->objectName().toStdString();
                EXPECT_TRUE(barra->rect().contains(control->geometry()))
                    << nombre << " " << a->objectName().toStdString();
            }
        }
        for (const char* lista : {"Fuentes", "Tamanos"}) {
            auto* control = w->findChild<QComboBox*>(QLatin1String(lista));
            ASSERT_TRUE(control) << lista;
            EXPECT_TRUE(control->isVisible()) << lista;
        }
        // Each file dialog starts in the documents folder.
        for (const char* orden : {"Importar", "InsertarArchivo", "InsertarImagen", "Exportar"})
            mando(orden)->trigger();
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonNotas")));
    ASSERT_TRUE(*hecho);
    const QString documentos = GetDirDocuments();
    ASSERT_EQ(p.prompter->Carpetas.size(), 4) << p.prompter->Carpetas.join('|').toStdString();
    for (const QString& carpeta : p.prompter->Carpetas)
        EXPECT_TRUE(carpeta.startsWith(documentos)) << carpeta.toStdString();
    EXPECT_EQ(p.prompter->Carpetas.last(), documentos + QStringLiteral("Nuevo Elemento"));
}
