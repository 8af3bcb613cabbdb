/*
 * Drives the notes manager window through its commands and checks what ends up in the database and
 * in the editor. Each fixture test adds rows to a BaseNotas, opens a TFGestorNotas on its
 * database, then triggers named actions through Mando. Editor reaches the rich-text editor, and
 * Nota reads a stored document back through the store. Dialogs are answered by the test prompter,
 * which records messages in Mostrados and hands out file names, filters and printers queued
 * beforehand. Other dialogs are answered by hook members of the window that the tests replace with
 * lambdas.
 */
#include "DocumentoNotas.h"
#include "EditorRico.h"
#include "Modulos.h"
#include "ReglaNotas.h"
#include "UBuscarTexto.h"
#include "UGestorNotas.h"
#include "UPreviewRV.h"
#include "UZentilo.h"
#include "almacen_prueba.h"
#include "arbol_prueba.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Finds an action by object name anywhere under the widget; it returns null when no action has
// that name.
QAction* Mando(QWidget& f, const char* nombre) {
    return f.findChild<QAction*>(QLatin1String(nombre));
}

TEditorRico* Editor(QWidget& f) {
    return f.findChild<TEditorRico*>(QStringLiteral("EditorNotas"));
}

// Reads a document's stored blob and decodes it. It returns <ilegible> when either step fails,
// which keeps a failed read apart from an empty document.
QString Nota(BaseNotas& b, const QString& nombre) {
    QByteArray blob;
    QTextDocument d;
    if (!b.almacen->LeerDocumento(nombre, &blob) || !CargarDocumentoNotas(blob, &d))
        return QStringLiteral("<ilegible>");
    return d.toPlainText();
}

// b holds the test database and its store, prompter answers and records dialogs, and f is the
// window under test. f is created only by Abrir, so a test can add rows before opening it.
struct VentanaNotas : ::testing::Test {
    BaseNotas b;
    TPrompterDePrueba prompter;
    std::unique_ptr<TFGestorNotas> f;

    // Assigning f destroys any window opened before.
    void Abrir() { f = std::make_unique<TFGestorNotas>(b.bd); }
    // Selects a document, edits it and types.
    void Escribir(const QString& nombre, const QString& texto) {
        ASSERT_TRUE(f->SeleccionarNodo(nombre));
        Mando(*f, "Editar")->trigger();
        // Editar must have made the editor writable before the typing below.
        ASSERT_FALSE(Editor(*f)->isReadOnly());
        // Typing goes at the end, so repeated calls append to the text.
        Editor(*f)->moveCursor(QTextCursor::End);
        prueba::Teclear(Editor(*f), texto);
    }
};

} // namespace

TEST_F(VentanaNotas, ElDocumentoSeGuardaAlCambiarDeNodoYAlCerrar) {
    b.Fila(QStringLiteral("C"), QStringLiteral("Casa"), NombreRaizNotas);
    b.Fila(QStringLiteral("E"), QStringLiteral("Compra"), QStringLiteral("Casa"));
    b.Fila(QStringLiteral("E"), QStringLiteral("Otra"), NombreRaizNotas);
    Abrir();
    // Only Casa counts as a folder; the root itself is not counted.
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("EtiElementos"))->text(),
              QStringLiteral("1 Carpeta(s)  2 Documento(s)"));
    // Not editable until "Editar.".
    ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Compra")));
    EXPECT_TRUE(Editor(*f)->isReadOnly());
    Escribir(QStringLiteral("Compra"), QStringLiteral("pan"));
    EXPECT_TRUE(Mando(*f, "Guardar")->isEnabled());
    EXPECT_EQ(Mando(*f, "Deshacer")->text(), QStringLiteral("Deshacer:  escrir"));
    // Leaving Compra for Otra is what stores "pan".
    ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Otra")));
    EXPECT_EQ(Nota(b, QStringLiteral("Compra")), QStringLiteral("pan"));
    EXPECT_EQ(f->findChild<QGroupBox*>(QStringLiteral("PanelNotas"))->title(),
              QStringLiteral("Otra"));
    Escribir(QStringLiteral("Otra"), QStringLiteral("leche"));
    // Closing with reject also stores the edited document, and no message is shown.
    f->reject();
    EXPECT_EQ(Nota(b, QStringLiteral("Otra")), QStringLiteral("leche"));
    EXPECT_TRUE(prompter->Mostrados.isEmpty()) << prompter->Mostrados.join('|').toStdString();
}

TEST_F(VentanaNotas, UnGuardadoFallidoSeDiceYElDocumentoSigueSeleccionado) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    Escribir(nombre, QStringLiteral("no perder"));
    // The row goes away behind the window's back.
    b.bd.ExecSQL(QStringLiteral("DELETE FROM GestorNotas WHERE Tipo = 'E'"));
    // Selecting another node first tries to save. The failure returns false, shows the error once,
    // and keeps the document, its tree row and its unsaved text.
    EXPECT_FALSE(f->SeleccionarNodo(NombreRaizNotas));
    ASSERT_EQ(prompter->Mostrados.size(), 1);
    EXPECT_TRUE(prompter->Mostrados.first().startsWith(MsgErrorGuardarNota));
    EXPECT_EQ(f->DocumentoActual(), nombre);
    EXPECT_EQ(f->findChild<QTreeWidget*>(QStringLiteral("Arbol"))->currentItem()->text(0), nombre);
    EXPECT_EQ(Editor(*f)->toPlainText(), QStringLiteral("no perder"));
    // Closing asks before dropping the text; "No" keeps the window.
    f->show();
    // The window is shown first so that isVisible can tell whether reject closed it.
    f->reject();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(prompter->Mostrados.last() == MsgCerrarSinGuardar);
}

TEST_F(VentanaNotas, UnDocumentoIlegibleNuncaSeReescribe) {
    b.Fila(QStringLiteral("E"), QStringLiteral("Dañado"), NombreRaizNotas);
    // 17 bytes: a header line followed by content that CargarDocumentoNotas cannot decode, so
    // opening it shows MsgErrorLeerNota.
    const QByteArray roto("ZNOTA1\n\x00\x00\x00\x10"
                          "basura",
                          17);
    b.bd.ExecSQL(QStringLiteral("UPDATE GestorNotas SET Nota = ? WHERE Nombre = 'Dañado'"), {roto});
    Abrir();
    ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Dañado")));
    ASSERT_EQ(prompter->Mostrados.size(), 1);
    EXPECT_TRUE(prompter->Mostrados.first().startsWith(MsgErrorLeerNota));
    // An unreadable document cannot be made editable, and triggering Editar anyway leaves it
    // read-only.
    EXPECT_FALSE(Mando(*f, "Editar")->isEnabled());
    Mando(*f, "Editar")->trigger();
    EXPECT_TRUE(Editor(*f)->isReadOnly());
    // The document is left and then the window is closed, and the stored bytes must still equal
    // roto after both.
    ASSERT_TRUE(f->SeleccionarNodo(NombreRaizNotas));
    f->reject();
    EXPECT_EQ(b.bd.ValorSQL(QStringLiteral("SELECT Nota FROM GestorNotas WHERE Nombre = 'Dañado'"))
                  .toByteArray(),
              roto);
}

TEST_F(VentanaNotas, ArbolNuevoRenombrarBorrarYMover) {
    Abrir();
    // New items get default names: the first document is "Nuevo Elemento" and the second "Nuevo
    // Elemento 1". The root is selected again before each NuevoElemento.
    Mando(*f, "NuevaCarpeta")->trigger();
    ASSERT_TRUE(f->SeleccionarNodo(NombreRaizNotas));
    Mando(*f, "NuevoElemento")->trigger();
    ASSERT_TRUE(f->SeleccionarNodo(NombreRaizNotas));
    Mando(*f, "NuevoElemento")->trigger();
    EXPECT_TRUE(b.almacen->EsDocumento(QStringLiteral("Nuevo Elemento 1")));
    // Carpetas and Documentos count the tree: one folder and two documents.
    EXPECT_EQ(f->Carpetas, 1);
    EXPECT_EQ(f->Documentos, 2);
    // A new document shows an empty page before any typing.
    ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Nuevo Elemento 1")));
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
    EXPECT_TRUE(Editor(*f)->toPlainText().isEmpty());
    // Renaming onto a name in use is refused and the tree keeps both names.
    EXPECT_FALSE(
        f->RenombrarNodo(QStringLiteral("Nuevo Elemento 1"), QStringLiteral("nuevo elemento")));
    // "nuevo elemento" differs from the existing "Nuevo Elemento" only in capitals, and the rename
    // is still refused.
    EXPECT_EQ(prompter->Mostrados.value(0), MsgNombreRepetido);
    ASSERT_TRUE(f->RenombrarNodo(QStringLiteral("Nuevo Elemento 1"), QStringLiteral("Lista")));
    // Renaming the open document also renames the window's current document.
    EXPECT_EQ(f->DocumentoActual(), QStringLiteral("Lista"));
    ASSERT_TRUE(f->MoverNodo(QStringLiteral("Lista"), QStringLiteral("Nueva Carpeta")));
    // A folder with a document is not deleted; a document goes without a question.
    ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Nueva Carpeta")));
    prompter->Mostrados.clear();
    Mando(*f, "BorrarCarpeta")->trigger();
    // After the move the folder holds Lista, so deleting it is refused with exactly one message.
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgCarpetaConElementos});
    ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Lista")));
    Mando(*f, "BorrarElemento")->trigger();
    EXPECT_FALSE(b.almacen->EsDocumento(QStringLiteral("Lista")));
    EXPECT_EQ(f->Documentos, 1);
    // Deleting the document adds no message, so Mostrados still holds only the folder refusal.
    EXPECT_EQ(prompter->Mostrados.size(), 1);
}

// Folders and documents renamed in the tree itself (F2, the name, Enter) keep their new names
// in Data.db: a document made under the renamed folder exists, and a renamed document keeps
// its text.
TEST_F(VentanaNotas, RenombrarEnElArbolSeGuarda) {
    b.Fila(QStringLiteral("E"), QStringLiteral("Compra"), NombreRaizNotas);
    Abrir();
    f->show();
    Escribir(QStringLiteral("Compra"), QStringLiteral("pan y leche"));
    auto* arbol = f->findChild<QTreeWidget*>(QStringLiteral("Arbol"));
    // Looks a name up anywhere in the tree. It reads arbol by reference, so reassigning arbol
    // further down retargets it to the new window's tree.
    const auto item = [&](const QString& nombre) {
        const auto l = arbol->findItems(nombre, Qt::MatchExactly | Qt::MatchRecursive);
        return l.isEmpty() ? nullptr : l.first();
    };
    // RenombrarEnArbol edits the item inside the tree itself.
    ASSERT_TRUE(
        prueba::RenombrarEnArbol(arbol, item(QStringLiteral("Compra")), QStringLiteral("Lista")));
    arbol->setCurrentItem(item(NombreRaizNotas));
    Mando(*f, "NuevaCarpeta")->trigger();
    ASSERT_TRUE(item(QStringLiteral("Nueva Carpeta")));
    ASSERT_TRUE(prueba::RenombrarEnArbol(arbol, item(QStringLiteral("Nueva Carpeta")),
                                         QStringLiteral("Proyectos")));
    ASSERT_TRUE(item(QStringLiteral("Proyectos")));
    arbol->setCurrentItem(item(QStringLiteral("Proyectos")));
    Mando(*f, "NuevoElemento")->trigger();
    ASSERT_TRUE(item(QStringLiteral("Nuevo Elemento")));
    ASSERT_TRUE(prueba::RenombrarEnArbol(arbol, item(QStringLiteral("Nuevo Elemento")),
                                         QStringLiteral("Ideas")));
    // Closing stores the open document's text with no message.
    f->reject();
    EXPECT_TRUE(prompter->Mostrados.isEmpty()) << prompter->Mostrados.join('|').toStdString();

    // Dumps every row as Tipo|Nombre|Superior, sorted by name, so the whole table can be compared
    // at once.
    const auto filas = [&] {
        QStringList r;
        TVDBQuery q(&b.bd, QStringLiteral("SELECT Tipo, Nombre, Superior FROM GestorNotas "
                                          "ORDER BY Nombre"));
        q.Open();
        for (; !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("Tipo")).AsString() + QLatin1Char('|') +
                     q.FieldByName(QStringLiteral("Nombre")).AsString() + QLatin1Char('|') +
                     q.FieldByName(QStringLiteral("Superior")).AsString();
        return r;
    };
    // C rows are folders and E rows are documents, and the root row has an empty Superior. Ideas
    // sits under Proyectos, so the folder's new name had reached the database before the document
    // was made in it.
    EXPECT_EQ(filas(),
              (QStringList{"E|Ideas|Proyectos", "E|Lista|Notas", "C|Notas|", "C|Proyectos|Notas"}));
    EXPECT_EQ(Nota(b, QStringLiteral("Lista")), QStringLiteral("pan y leche"));

    // Opened again: the tree shows the new names and the renamed document its page.
    Abrir();
    // A fresh window reads everything back from the database.
    ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Lista")));
    EXPECT_EQ(Editor(*f)->toPlainText(), QStringLiteral("pan y leche"));
    // The old tree went away with the old window, so arbol must be fetched again before item is
    // used.
    arbol = f->findChild<QTreeWidget*>(QStringLiteral("Arbol"));
    ASSERT_TRUE(item(QStringLiteral("Ideas")));
    EXPECT_EQ(item(QStringLiteral("Ideas"))->parent()->text(0), QStringLiteral("Proyectos"));
}

TEST_F(VentanaNotas, SangriaYListasPorTag) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    auto* regla = f->findChild<TReglaNotas*>(QStringLiteral("Regla"));
    ASSERT_TRUE(regla);
    // The ruler stays hidden while the document is only being viewed.
    EXPECT_TRUE(regla->isHidden());
    Escribir(nombre, QStringLiteral("uno"));
    // The ruler shows while editing, with its mark at the paragraph's indent.
    EXPECT_FALSE(regla->isHidden());
    // Eleven presses of tag 12 give a left margin of 200, and the ruler mark follows it.
    for (int i = 0; i < 11; ++i)
        f->EjecutarTag(12);
    EXPECT_EQ(Editor(*f)->textCursor().blockFormat().leftMargin(), 200);
    EXPECT_EQ(regla->Sangria(), 200);
    // Twelve presses of tag 11, one more than the indents, must end at 0 and not below.
    for (int i = 0; i < 12; ++i)
        f->EjecutarTag(11);
    EXPECT_EQ(Editor(*f)->textCursor().blockFormat().leftMargin(), 0);
    EXPECT_EQ(regla->Sangria(), 0);
    // With Numeracion checked, tag 10 puts the paragraph in a list and records a list undo step.
    Mando(*f, "Numeracion")->setChecked(true);
    f->EjecutarTag(10);
    EXPECT_TRUE(Editor(*f)->textCursor().currentList());
    EXPECT_EQ(Mando(*f, "Deshacer")->text(), QStringLiteral("Deshacer:  viñetas"));
    // Tags outside the table do nothing.
    const QString antes = Editor(*f)->toHtml();
    // 0 and 26 fall outside the tag table, and the HTML must stay exactly the same.
    f->EjecutarTag(0);
    f->EjecutarTag(26);
    EXPECT_EQ(Editor(*f)->toHtml(), antes);
}

TEST_F(VentanaNotas, VistaPreviaZoomYPaginas) {
    QTextDocument d;
    // Two hundred lines are enough to spill onto more than one page.
    d.setPlainText(QStringList(200, QStringLiteral("línea")).join(QLatin1Char('\n')));
    QPrinter impresora;
    TPrevisualizarRV v(d, impresora);
    ASSERT_GT(v.Paginas(), 1);
    auto* zoom = v.findChild<QLabel*>(QStringLiteral("EtiZoomNum"));
    auto* pagina = v.findChild<QLabel*>(QStringLiteral("EtiPaginaNum"));
    EXPECT_EQ(zoom->text(), QStringLiteral("100%"));
    // Thirty presses from 100 go past the limit: 21 steps of 10 reach 310, and the remaining
    // presses keep it there.
    for (int i = 0; i < 30; ++i)
        v.ZoomMasClick();
    EXPECT_EQ(zoom->text(), QStringLiteral("310%"));
    // Forty presses from 310 go past the floor: 28 steps reach 30.
    for (int i = 0; i < 40; ++i)
        v.ZoomMenosClick();
    EXPECT_EQ(v.Zoom(), 30);
    v.UltimaPagina();
    EXPECT_EQ(pagina->text(),
              QString::number(v.Paginas()) + QStringLiteral(" / ") + QString::number(v.Paginas()));
    // Next on the last page stays put, and Previous on the first page stays on page 1.
    v.PaginaSiguiente();
    EXPECT_EQ(v.Pagina(), v.Paginas());
    v.PrimeraPagina();
    v.PaginaAnterior();
    EXPECT_EQ(pagina->text(), QStringLiteral("1 / ") + QString::number(v.Paginas()));
}

// The whole program: the main window's button opens the manager on Data.db.
TEST(GestorNotasPrograma, LoEscritoSigueTrasReiniciar) {
    // Programa sets up the whole program, and the modules are registered so the main window's
    // button can open the manager.
    Programa p;
    RegistrarModulos(AbridoresModulos());
    {
        TFZentilo v({});
        // AlAbrirse runs the lambda when a window named FGestorNotas opens and sets *hecho once it
        // has run. This first pass makes a folder and a document, types text, and then leaves the
        // document so it is stored.
        auto hecho = prueba::AlAbrirse(QStringLiteral("FGestorNotas"), [](QWidget* w) {
            Mando(*w, "NuevaCarpeta")->trigger();
            auto* f = static_cast<TFGestorNotas*>(w);
            ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Nueva Carpeta")));
            Mando(*w, "NuevoElemento")->trigger();
            ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Nuevo Elemento")));
            Mando(*w, "Editar")->trigger();
            prueba::Teclear(Editor(*w), QStringLiteral("Hola notas"));
            ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Nueva Carpeta")));
        });
        // Pressing BotonNotas opens the manager. The scope ends before the second pass, so the
        // first main window is gone by then.
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonNotas")));
        ASSERT_TRUE(*hecho);
    }
    {
        TFZentilo v({});
        QString leido;
        // A new main window opens the manager again and reads the document's text back from
        // Data.db.
        auto hecho = prueba::AlAbrirse(QStringLiteral("FGestorNotas"), [&leido](QWidget* w) {
            static_cast<TFGestorNotas*>(w)->SeleccionarNodo(QStringLiteral("Nuevo Elemento"));
            leido = Editor(*w)->toPlainText();
        });
        v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonNotas")));
        ASSERT_TRUE(*hecho);
        EXPECT_EQ(leido, QStringLiteral("Hola notas"));
    }
    // No message may appear during either run of the program.
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty()) << p.prompter->Mostrados.join('|').toStdString();
}

TEST_F(VentanaNotas, NotaDelDiaCopiadaAlDocumento) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    // Two day values for the hooks: one with stored text and one whose text is empty.
    const TDateTime conTexto = 46000, sinTexto = 46001;
    // Replacing these hooks makes the import dialog list exactly these days and read their text
    // from the lambda below.
    f->FechasNotasDia = [=] { return QVector<TDateTime>{conTexto, sinTexto}; };
    f->LeerNotaDia = [=](TDateTime d) -> std::optional<QByteArray> {
        if (d == conTexto)
            return QByteArray("{\\rtf1\\ansi Nota del d\\'eda en www.ejemplo.es\\par}");
        return QByteArray();
    };
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    for (int fila : {0, 1}) {
        // The dialog is answered by picking row fila and pressing Aceptar.
        auto hecho =
            prueba::AlAbrirse(QStringLiteral("FGestorNotasImportarNota"), [fila](QWidget* w) {
                w->findChild<QListWidget*>(QStringLiteral("Lista"))->setCurrentRow(fila);
                w->findChild<QPushButton*>(QStringLiteral("BotonAceptar"))->click();
            });
        Mando(*f, "ImportarNotaDelZentilo")->trigger();
        ASSERT_TRUE(*hecho);
        if (fila == 0) {
            EXPECT_EQ(Editor(*f)->toPlainText(), QStringLiteral("Nota del día en www.ejemplo.es"));
            EXPECT_TRUE(Editor(*f)->toHtml().contains(QStringLiteral("http://www.ejemplo.es")));
            // Stored only when the document is next written.
            EXPECT_EQ(Nota(b, nombre), QString());
        }
    }
    // A day whose row has no text leaves the document empty.
    EXPECT_EQ(Editor(*f)->toPlainText(), QString());
    // Emptying the text still counts as a change to be saved.
    EXPECT_TRUE(f->Modificado());
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
}

TEST_F(VentanaNotas, ListaDeTamanosAplicaLoEscrito) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    Escribir(nombre, QStringLiteral("texto"));
    auto* tamanos = f->findChild<QComboBox*>(QStringLiteral("Tamanos"));
    // Each pair below is the typed size and the expected point size. Emitting textActivated does
    // what picking from the list does.
    ASSERT_TRUE(tamanos);
    // A text that is no number counts as 10.
    for (const auto& [escrito, puntos] : {std::pair{"14", 14.0}, {"abc", 10.0}, {"72", 72.0}}) {
        Editor(*f)->selectAll();
        tamanos->setCurrentText(QLatin1String(escrito));
        emit tamanos->textActivated(tamanos->currentText());
        EXPECT_EQ(Editor(*f)->textCursor().charFormat().fontPointSize(), puntos) << escrito;
    }
    // Moving the caret shows its size without applying anything.
    const QString antes = Editor(*f)->toHtml();
    // Moving the caret only updates the list, so the HTML stays the same.
    Editor(*f)->moveCursor(QTextCursor::Start);
    EXPECT_EQ(Editor(*f)->toHtml(), antes);
}

TEST_F(VentanaNotas, FuenteYColoresSeAplicanSeMuestranYSeGuardan) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    QFont mostrada;
    // The font dialog hook records the font it was opened with and returns Courier New 16, bold
    // and struck out.
    f->ElegirFuente = [&](const QFont& actual) -> std::optional<QFont> {
        mostrada = actual;
        QFont l(QStringLiteral("Courier New"));
        l.setPointSize(16);
        l.setBold(true);
        l.setStrikeOut(true);
        return l;
    };
    QStringList titulos;
    const QColor colores[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
    // The colour dialog hook records each title and returns the colours in call order.
    f->ElegirColor = [&](const QColor&, const QString& titulo) -> std::optional<QColor> {
        titulos << titulo;
        return colores[titulos.size() - 1];
    };
    // Read-only: the font and colour commands are off and change nothing.
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    EXPECT_FALSE(Mando(*f, "SeleccionarFuente")->isEnabled());
    f->EjecutarTag(8);
    f->ColorTextoClick();
    EXPECT_TRUE(titulos.isEmpty());
    // No font dialog ran, so mostrada is still a default font.
    EXPECT_FALSE(mostrada.bold());

    Escribir(nombre, QStringLiteral("texto"));
    Editor(*f)->selectAll();
    Mando(*f, "Negrita")->setChecked(true);
    f->EjecutarTag(16);
    Mando(*f, "SeleccionarFuente")->trigger();
    EXPECT_TRUE(mostrada.bold()); // preset with the caret's font
    EXPECT_EQ(Mando(*f, "Deshacer")->text(), QStringLiteral("Deshacer:  cambiar estilo de texto"));
    for (const char* boton : {"ColorTexto", "ColorFondoTexto", "ColorParrafo"})
        Mando(*f, boton)->trigger();
    // Each of the three buttons opened one colour dialog.
    EXPECT_EQ(titulos.size(), 3);
    EXPECT_EQ(Mando(*f, "Deshacer")->text(), QStringLiteral("Deshacer:  modificación de párrafo"));
    // Stored, read back, and shown by the controls when the caret stands in it.
    ASSERT_TRUE(f->SeleccionarNodo(QStringLiteral("Nuevo Elemento 1")));
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    Editor(*f)->moveCursor(QTextCursor::End);
    const QTextCharFormat c = Editor(*f)->textCursor().charFormat();
    EXPECT_EQ(c.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(c.fontPointSize(), 16);
    EXPECT_EQ(c.fontWeight(), QFont::Bold);
    EXPECT_TRUE(c.fontStrikeOut());
    EXPECT_FALSE(c.fontItalic());
    // After the reload, the window's colour fields show the colours at the caret.
    EXPECT_EQ(f->ColorTexto, colores[0]);
    EXPECT_EQ(f->ColorFondoTexto, colores[1]);
    EXPECT_EQ(f->ColorParrafo, colores[2]);
    EXPECT_TRUE(Mando(*f, "Negrita")->isChecked());
    EXPECT_TRUE(Mando(*f, "Tachada")->isChecked());
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
}

TEST_F(VentanaNotas, ReemplazarUsaLasOpcionesDeSuPropioDialogo) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    // Replace is off while the document is read-only.
    EXPECT_FALSE(Mando(*f, "ReemplazarTexto")->isEnabled());
    Escribir(nombre, QStringLiteral("Hola hola HOLA"));
    Editor(*f)->moveCursor(QTextCursor::Start);
    Mando(*f, "BuscarTexto")->trigger();
    auto* buscar = f->findChild<TFBuscarTexto*>(QStringLiteral("FBuscarTexto"));
    ASSERT_TRUE(buscar && buscar->isVisible());
    buscar->findChild<QLineEdit*>(QStringLiteral("TextoBuscar"))->setText(QStringLiteral("hola"));
    buscar->BuscarClick();
    EXPECT_EQ(Editor(*f)->textCursor().selectionStart(), 0); // the find dialog ignores case
    Editor(*f)->moveCursor(QTextCursor::Start);
    Mando(*f, "ReemplazarTexto")->trigger();
    auto* reemplazar = f->findChild<TFBuscarTexto*>(QStringLiteral("FReemplazarTexto"));
    ASSERT_TRUE(reemplazar && reemplazar->isVisible());
    // Mayusculas is checked only in the replace dialog, and it matches capitals. Of Hola, hola and
    // HOLA, only the middle word changes, so the replace dialog does not take the find dialog's
    // options.
    reemplazar->findChild<QCheckBox*>(QStringLiteral("Mayusculas"))->setChecked(true);
    reemplazar->findChild<QLineEdit*>(QStringLiteral("TextoBuscar"))
        ->setText(QStringLiteral("hola"));
    reemplazar->findChild<QLineEdit*>(QStringLiteral("TextoReemplazar"))
        ->setText(QStringLiteral("adiós"));
    reemplazar->ReemplazarTodoClick();
    EXPECT_EQ(Editor(*f)->toPlainText(), QStringLiteral("Hola adiós HOLA"));
    EXPECT_TRUE(Mando(*f, "Guardar")->isEnabled());
    // GuardarClick stores the document without leaving it.
    ASSERT_TRUE(f->GuardarClick());
    EXPECT_EQ(Nota(b, nombre), QStringLiteral("Hola adiós HOLA"));
}

// The tree lists documents in Spanish order: accents and capitals beside their letters.
TEST_F(VentanaNotas, ElArbolEnOrdenEspanol) {
    // Each new document is renamed to one of these names.
    for (const char* n : {"Zeta", "Ábaco", "abeja", "Ñu", "Nube"})
        ASSERT_TRUE(b.almacen->Renombrar(b.almacen->Nuevo(NombreRaizNotas, false), false,
                                         QString::fromUtf8(n)));
    Abrir();
    auto* arbol = f->findChild<QTreeWidget*>(QStringLiteral("Arbol"));
    ASSERT_EQ(arbol->topLevelItemCount(), 1);
    QStringList nombres;
    for (int i = 0; i < arbol->topLevelItem(0)->childCount(); ++i)
        nombres << arbol->topLevelItem(0)->child(i)->text(0);
    // Ábaco and abeja sit together under a, and Ñu comes after Nube and before Zeta.
    EXPECT_EQ(nombres, QStringList({"Ábaco", "abeja", "Nube", "Ñu", "Zeta"}));
}

TEST_F(VentanaNotas, ConfigurarPaginaYCaracteresEspeciales) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    Escribir(nombre, QStringLiteral("a b"));
    QMarginsF mostrados;
    // The page setup hook records the margins it was offered and returns margins with fractions.
    f->DialogoConfigurarPagina = [&](QMarginsF& m) {
        mostrados = m;
        m = QMarginsF(10.7, 15.2, 30.9, 5);
        return true;
    };
    Mando(*f, "ConfigurarPagina")->trigger();
    EXPECT_EQ(mostrados, MargenesPaginaPorDefecto);
    // The stored margins drop the fractions: 10.7, 15.2, 30.9 and 5 become 10, 15, 30 and 5.
    EXPECT_EQ(f->MargenesPagina, QMarginsF(10, 15, 30, 5));
    auto* regla = f->findChild<TReglaNotas*>(QStringLiteral("Regla"));
    // The ruler shows the margins divided by 10, so 10 gives 1.0 and 30 gives 3.0.
    EXPECT_EQ(regla->MargenIzquierdo(), 1.0);
    EXPECT_EQ(regla->MargenDerecho(), 3.0);
    // The preview lays the pages out inside those margins: an A4 page 170 mm wide.
    double ancho = 0;
    // The preview hook reads the page width and closes the preview.
    auto hecho = prueba::AlAbrirse(QStringLiteral("PrevisualizarRV"), [&](QWidget* w) {
        ancho = static_cast<TPrevisualizarRV*>(w)->AnchoPagina();
        static_cast<QDialog*>(w)->reject();
    });
    Mando(*f, "Imprimir")->trigger();
    ASSERT_TRUE(*hecho);
    // An A4 page is 210 mm wide, and taking away 10 and 30 leaves 170 mm. That is 170 / 25.4 * 72
    // ≈ 481.9 points, with a tolerance of 1.
    EXPECT_NEAR(ancho, 170 / 25.4 * 72, 1);
    // Cancelling keeps the margins.
    f->DialogoConfigurarPagina = [](QMarginsF& m) {
        m = QMarginsF();
        return false;
    };
    Mando(*f, "ConfigurarPagina")->trigger();
    EXPECT_EQ(f->MargenesPagina, QMarginsF(10, 15, 30, 5));

    // Tells whether the editor's document shows tabs and spaces.
    auto especiales = [this] {
        return Editor(*f)->document()->defaultTextOption().flags().testFlag(
            QTextOption::ShowTabsAndSpaces);
    };
    Mando(*f, "CaracteresEspeciales")->trigger();
    EXPECT_TRUE(especiales());
    // They stay shown for the next document.
    ASSERT_TRUE(f->SeleccionarNodo(NombreRaizNotas));
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    EXPECT_TRUE(especiales());
    Mando(*f, "CaracteresEspeciales")->trigger();
    EXPECT_FALSE(especiales());
}

// The printer chosen under "Impresora" gets the job, and stays the manager's printer for the
// next preview; cancelling the dialog keeps it.
TEST_F(VentanaNotas, ImprimeEnLaImpresoraElegida) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    const QString pdf =
        prueba::CarpetaNueva(QStringLiteral("impresora")) + QStringLiteral("/elegida.pdf");
    Abrir();
    Escribir(nombre, QStringLiteral("Lista de la compra: pan y leche."));
    // Reads the PDF back as text with pdftotext and squeezes the spaces, so the layout does not
    // matter.
    auto impreso = [&] {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    };
    // Prints through the preview. When elegir is true it first presses BotonImpresora, and the
    // printer chosen there comes from prompter->Impresoras.
    auto imprimir = [&](bool elegir) {
        auto hecho = prueba::AlAbrirse(QStringLiteral("PrevisualizarRV"), [&](QWidget* w) {
            if (elegir)
                w->findChild<QAbstractButton*>(QStringLiteral("BotonImpresora"))->click();
            w->findChild<QAbstractButton*>(QStringLiteral("BotonImprimir"))->click();
        });
        Mando(*f, "Imprimir")->trigger();
        ASSERT_TRUE(*hecho);
    };

    // The queued printer is the PDF path, so the print job lands in that file.
    prompter->Impresoras << pdf;
    imprimir(true);
    EXPECT_TRUE(prompter->Mostrados.contains(QStringLiteral("Configurar Impresora")));
    EXPECT_EQ(impreso(), QStringLiteral("Lista de la compra: pan y leche."));

    Escribir(nombre, QStringLiteral(" Huevos."));
    // No printer is chosen this time, so the first job's printer is used again; the new text shows
    // this is a fresh print.
    imprimir(false);
    EXPECT_EQ(impreso(), QStringLiteral("Lista de la compra: pan y leche. Huevos."));

    Escribir(nombre, QStringLiteral(" Sal."));
    imprimir(true);
    EXPECT_EQ(impreso(), QStringLiteral("Lista de la compra: pan y leche. Huevos. Sal."));
    // The no-printer message is never shown across the three jobs.
    EXPECT_FALSE(prompter->Mostrados.contains(MsgSinImpresora));
}

// The insert-file dialog's filter says how a text file is read: the OEM one reads DOS text.
TEST_F(VentanaNotas, InsertarTextoSegunElFiltroElegido) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    // The file is written byte by byte, so its text is in no particular encoding.
    const QString ruta = QDir(prueba::CarpetaNueva(QStringLiteral("oem"))).filePath("dos.txt");
    QFile fichero(ruta);
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    // One byte outside ASCII between "Espa" and "a", followed by a CRLF line end.
    fichero.write("Espa\xA4"
                  "a\r\n");
    fichero.close();
    Abrir();
    // The same byte must read as ñ under the OEM filter and as ¤ under the plain text filter.
    const std::pair<QString, QString> casos[] = {
        {FiltroTextoOem, QStringLiteral("España")},
        {QStringLiteral("Ficheros de Texto (*.txt)"), QStringLiteral("Espa¤a")},
    };
    for (const auto& [filtro, esperado] : casos) {
        // Escribir with empty text only makes the document editable; clearing it then leaves just
        // what the insert brings.
        Escribir(nombre, QString());
        Editor(*f)->clear();
        // The prompter answers the file dialog with this path and this filter.
        prompter->Textos << ruta;
        prompter->Filtros << filtro;
        Mando(*f, "InsertarArchivo")->trigger();
        EXPECT_EQ(Editor(*f)->toPlainText(), esperado) << filtro.toStdString();
    }
    // The OEM filter is one of the ";;"-separated entries of the insert dialog's filter.
    EXPECT_TRUE(FiltroInsertar.split(QStringLiteral(";;")).contains(FiltroTextoOem));
}

// Every command on the bars has a picture, from the program's bundle or drawn; without the
// bundle the window still opens with the drawn ones. The tree tells folders from documents.
TEST_F(VentanaNotas, IconosDeLasBarrasYDelArbol) {
    b.Fila(QStringLiteral("C"), QStringLiteral("Casa"), NombreRaizNotas);
    b.Fila(QStringLiteral("E"), QStringLiteral("Compra"), QStringLiteral("Casa"));
    // DirPrograma is global; it is changed for each pass and restored at the end.
    const QString antes = DirPrograma;
    for (const bool conBiblioteca : {true, false}) {
        // With the bundle it points at the program folder; without it, at a new empty folder.
        DirPrograma = conBiblioteca
                          ? prueba::CarpetaProgramas() + QLatin1Char('/')
                          : prueba::CarpetaNueva(QStringLiteral("sinrecursos")) + QLatin1Char('/');
        Abrir();
        for (const char* barra : {"BarraArbol", "BarraFormato", "BarraFormato2"})
            for (QAction* a : f->findChild<QToolBar*>(QLatin1String(barra))->actions())
                if (!a->isSeparator() && !a->objectName().isEmpty() &&
                    (conBiblioteca || a->objectName() == QLatin1String("Cortar"))) {
                    // With the bundle every named action must have a picture; without it, only
                    // Cortar is checked.
                    EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
                }
        auto* arbol = f->findChild<QTreeWidget*>(QStringLiteral("Arbol"));
        // Renders a tree item's icon at 16 pixels so that icons can be compared as images.
        auto imagen = [arbol](const QString& nombre) {
            return arbol->findItems(nombre, Qt::MatchFixedString | Qt::MatchRecursive)
                .first()
                ->icon(0)
                .pixmap(16)
                .toImage();
        };
        const QImage raiz = imagen(NombreRaizNotas), carpeta = imagen(QStringLiteral("Casa")),
                     documento = imagen(QStringLiteral("Compra"));
        EXPECT_FALSE(raiz.isNull() || carpeta.isNull() || documento.isNull());
        // The folder and document pictures differ, and so do the root and folder pictures.
        EXPECT_NE(carpeta, documento);
        EXPECT_NE(raiz, carpeta);
        // The window is destroyed before the next pass changes DirPrograma.
        f.reset();
    }
    DirPrograma = antes;
}

// The menu bar shows each menu's title, not a picture of its first character.
TEST_F(VentanaNotas, LaBarraDeMenusMuestraSusTitulos) {
    Abrir();
    f->show();
    auto* barra = f->findChild<QMenuBar*>(QStringLiteral("MenuPrincipal"));
    ASSERT_NE(barra, nullptr);
    // Metrics of the bar's own font, used to measure each title's text width.
    const QFontMetrics medidas(barra->font());
    for (const char* titulo : {"Carpetas", "Notas", "Edición", "Formato", "Insertar"}) {
        QAction* menu = nullptr;
        // The ampersands that mark shortcuts are dropped before the titles are compared.
        for (QAction* a : barra->actions())
            if (a->menu() && a->text().remove(QLatin1Char('&')) == QString::fromUtf8(titulo))
                menu = a;
        ASSERT_NE(menu, nullptr) << titulo;
        // Each menu entry must be at least as wide as its title text.
        EXPECT_GE(barra->actionGeometry(menu).width(),
                  medidas.horizontalAdvance(QString::fromUtf8(titulo)))
            << titulo;
    }
}

TEST_F(VentanaNotas, ImportarUnArchivoPasaSoloAEdicion) {
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    const QString otra = b.almacen->Nuevo(NombreRaizNotas, false);
    Abrir();
    // A document only looked at, and "Importar ..." from the menu with no "Editar." before.
    ASSERT_TRUE(f->SeleccionarNodo(nombre));
    // The document starts out only viewed.
    ASSERT_TRUE(Editor(*f)->isReadOnly());
    const QString fichero = prueba::CarpetaNueva(QStringLiteral("importar")) + "/carta.txt";
    // The file ends with a newline, and the editor's text ends without it.
    prueba::EscribirFichero(fichero, "Querida tía:\nllego el martes.\n");
    prompter->Textos << fichero;
    // Importing replaces the text and switches to editing, with no Editar before it.
    Mando(*f, "Importar")->trigger();
    EXPECT_EQ(Editor(*f)->toPlainText(), QStringLiteral("Querida tía:\nllego el martes."));
    EXPECT_FALSE(Editor(*f)->isReadOnly());
    // Stored when another document is chosen.
    ASSERT_TRUE(f->SeleccionarNodo(otra));
    EXPECT_EQ(Nota(b, nombre), QStringLiteral("Querida tía:\nllego el martes."));
    // Mostrados holds only "Importar archivos", the one dialog of the import.
    EXPECT_EQ(prompter->Mostrados, QStringList{QStringLiteral("Importar archivos")});
}
