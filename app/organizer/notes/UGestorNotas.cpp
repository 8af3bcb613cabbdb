/*
 * A modal dialog that pairs a tree of folders and notes, read from TAlmacenNotas, with a rich-text
 * editor for the selected note. Selecting a document first saves any pending edit, then loads the
 * note's blob read-only; Editar unlocks editing. Edits set modificado_, and GuardarPendiente
 * writes them back before a selection change, a move, a new node or closing. Changes to the tree
 * go to the store and then rebuild the whole tree with CargarArbol, which reselects by stored
 * name. Commands are QActions built from tables and found again by objectName through Mando. Their
 * undo captions are kept in stacks parallel to the document's own undo stack.
 */
#include "UGestorNotas.h"

#include "Constantes.h"
#include "DocumentoNotas.h"
#include "EditorRico.h"
#include "IconosNotas.h"
#include "ItemArbolEspanol.h"
#include "LectorRtf.h"
#include "ReglaNotas.h"
#include "UBaseDatos.h"
#include "UBuscarTexto.h"
#include "UGestorNotasImportarNota.h"
#include "UMenuPrincipal.h"
#include "UPreviewRV.h"
#include "USesionNota.h"
#include "UZentilo.h"
#include "conducta.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UGestorNotas.h"
#include "vdrbsf.h"
#include "vdrcarpetas.h"
#include "vdrcolor.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextOption>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <cmath>

namespace {

// Item data role holding whether a row is a folder; EsCarpeta reads it, and the root gets true.
constexpr int kRolCarpeta = Qt::UserRole + 1;
// The tree panel's width when the window opens.
constexpr int kAnchoArbol = 270;
// The name the store holds, to rename from once the in-place edit ends.
constexpr int kRolNombre = Qt::UserRole + 2;

// The commands served by BotonBarraMenuClick: tag, objectName, caption, menu, on a bar.
struct TMandoNotas {
    // Chooses the branch in EjecutarTag; it is kept on the action as its "Tag" property.
    int Tag;
    const char* Nombre;
    const char* Texto;
    // Must be one of the menu titles created in ConstruirMandos, since menus.value gives a null
    // menu for any other title.
    const char* Menu;
    int Barra; // 0 none, 1 first format bar, 2 second
    // Makes the action checkable. EjecutarTag reads the checked state after the click has toggled
    // it, to decide between on and off.
    bool Alternable;
};

// Each Nombre becomes an objectName, and Mando finds actions by it with findChild, which returns
// the first match, so names must not repeat among the dialog's actions.
const TMandoNotas kMandos[] = {
    {1, "Cortar", "Cortar texto.", "Edición", 1, false},
    {2, "Copiar", "Copiar texto.", "Edición", 1, false},
    {3, "Pegar", "Pegar Texto.", "Edición", 1, false},
    {20, "Borrar", "Borrar texto seleccionado.", "Edición", 1, false},
    {21, "SeleccionarTodo", "Seleccionar todo", "Edición", 0, false},
    {14, "Deshacer", "Deshacer.", "Edición", 1, false},
    {15, "Rehacer", "Rehacer.", "Edición", 1, false},
    {13, "Limpiar", "Limpiar", "Notas", 0, false},
    {22, "Exportar", "Exportar ...", "Notas", 0, false},
    {8, "SeleccionarFuente", "Seleccionar Fuente.", "Formato", 2, false},
    {4, "AlineacionIzquierda", "Alineación Izquierda.", "Formato", 2, true},
    {5, "AlineacionCentro", "Alineación Centro.", "Formato", 2, true},
    {6, "AlineacionDerecha", "Alineación Derecha.", "Formato", 2, true},
    {7, "AlineacionJustificar", "Alineación Justificar.", "Formato", 2, true},
    {9, "Vinetas", "Viñetas.", "Formato", 2, true},
    {10, "Numeracion", "Numeración.", "Formato", 2, true},
    {11, "DisminuirSangria", "Disminuir Sangría.", "Formato", 2, false},
    {12, "AumentarSangria", "Aumentar Sangría.", "Formato", 2, false},
    {16, "Negrita", "Negrita.", "Formato", 2, true},
    {17, "Cursiva", "Cursiva.", "Formato", 2, true},
    {18, "Subrayada", "Subrrayada.", "Formato", 2, true},
    {19, "Tachada", "Tachada.", "Formato", 2, true},
    {23, "LineaHorizontal", "Insertar Línea Horizontal.", "Insertar", 1, false},
    {24, "SaltoPagina", "Salto de Página", "Insertar", 0, false},
    {25, "EliminarSaltoPagina", "Eliminar Salto de Página", "Insertar", 0, false},
};

// Controls enabled only while the document is editable.
const char* const kSoloEditable[] = {
    "Cortar",
    "Pegar",
    "Borrar",
    "Deshacer",
    "Rehacer",
    "Limpiar",
    "AlineacionIzquierda",
    "AlineacionCentro",
    "AlineacionDerecha",
    "AlineacionJustificar",
    "Vinetas",
    "Numeracion",
    "DisminuirSangria",
    "AumentarSangria",
    "LineaHorizontal",
    "SaltoPagina",
    "EliminarSaltoPagina",
    "InsertarArchivo",
    "InsertarImagen",
    "SeleccionarFuente",
    "ColorTexto",
    "ColorFondoTexto",
    "ColorParrafo",
    "ReemplazarTexto",
};

// Bar pictures of "vdrg.rcc" by resource number, for the commands whose meaning they show.
const std::pair<int, const char*> kIconos[] = {
    {4316, "Negrita"},
    {4416, "Cursiva"},
    {4516, "Subrayada"},
    {6716, "AlineacionIzquierda"},
    {7016, "AlineacionCentro"},
    {7116, "AlineacionDerecha"},
    {7216, "AumentarSangria"},
    {9616, "Deshacer"},
    {9816, "Rehacer"},
    {9716, "BuscarTexto"},
    {3516, "NuevaCarpeta"},
    {3616, "NuevoElemento"},
    {4716, "BorrarElemento"},
    {3216, "Editar"},
    {2616, "Ayuda"},
    {2916, "ImportarNotaDelZentilo"},
    {12416, "Exportar"},
    {13616, "Importar"},
    {10016, "InsertarArchivo"},
    {13816, "Limpiar"},
    {12516, "SeleccionarTodo"},
    {5616, "ExpandirContraer"},
    {6916, "Imprimir"},
    {12316, "Guardar"},
};

// The commands the bundle has no picture for get a glyph of their own.
struct TGlifo {
    const char* Nombre;
    const char* Glifo;
    // Draws the glyph struck through, as the strikeout command's own picture.
    bool Tachado = false;
};
// Applied first in CargarIconos, so a name also listed in kIconos ends up with the bundle picture.
const TGlifo kGlifos[] = {
    {"Cortar", "✂"},
    {"Copiar", "❐"},
    {"Pegar", "⇩"},
    {"Borrar", "✕"},
    {"BorrarCarpeta", "✕"},
    {"Tachada", "S", true},
    {"AlineacionJustificar", "≡"},
    {"Vinetas", "•"},
    {"Numeracion", "1."},
    {"DisminuirSangria", "⇤"},
    {"SeleccionarFuente", "F"},
    {"LineaHorizontal", "―"},
    {"ReemplazarTexto", "⇄"},
    {"CaracteresEspeciales", "¶"},
    {"InsertarImagen", "▣"},
};

} // namespace

// Order matters. The actions must exist (ConstruirMandos) before icons are set and before
// ModoEdicion enables them. The tree is loaded before RefrescarEditor and ModoEdicion(false), so
// the dialog opens with the root selected and the editor read-only. A store whose table is missing
// throws from almacen_'s constructor, before any of this runs.
TFGestorNotas::TFGestorNotas(TVDBDatabase& bd, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FGestorNotas>()), almacen_(bd) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FGestorNotas"));
    // Opens at the size of the window that owns it.
    if (parent)
        resize(parent->window()->size());
    ConstruirMandos();
    CargarIconos();
    // Pictures only, and a narrow tree beside a wide page: every control of the three bars
    // shows at the opening size, since a bar outside a main window has no overflow menu.
    for (QToolBar* b : {ui->BarraArbol, ui->BarraFormato, ui->BarraFormato2}) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(16, 16));
    }
    // Only the page grows when the dialog is resized; the tree keeps its width.
    ui->Divisor->setStretchFactor(0, 0);
    ui->Divisor->setStretchFactor(1, 1);
    // The page gets the rest of the width, but never less than the tree's 270 pixels.
    ui->Divisor->setSizes({kAnchoArbol, std::max(kAnchoArbol, width() - kAnchoArbol)});
    // An in-place rename starts with the platform edit key or a click on the row that is already
    // selected. A double click is left to EditarClick.
    ui->Arbol->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    // After a drop in the tree, the first item's name is moved into the second item's folder by
    // name.
    ui->Arbol->AlSoltar = [this](QTreeWidgetItem* a, QTreeWidgetItem* d) {
        MoverNodo(a->text(0), d->text(0));
    };
    connect(ui->Arbol, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* nuevo, QTreeWidgetItem*) {
                // Skips the selection changes CargarArbol makes while rebuilding, and a signal for
                // the item already shown.
                if (!construyendo_ && nuevo && nuevo != itemActual_)
                    AlCambiarSeleccion();
            });
    // Every item change arrives here, including data and icons set while building; AlRenombrar
    // filters them.
    connect(ui->Arbol, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { AlRenombrar(item); });
    connect(ui->Arbol, &QTreeWidget::itemDoubleClicked, this, [this] { EditarClick(); });
    // Delete in the tree: a folder goes as its button takes it (only when empty); a note is
    // asked about first, as a key is pressed by mistake more easily than a button.
    new QShortcut(
        QKeySequence::Delete, ui->Arbol, this,
        [this] {
            QTreeWidgetItem* it = Actual();
            if (!it)
                return;
            if (EsCarpeta(it))
                BorrarCarpetaClick();
            else if (Prompter().Preguntar(MsgBorrarNota.arg(it->text(0)), false, this))
                BorrarElementoClick();
        },
        Qt::WidgetShortcut);
    TEditorRico* ed = Editor();
    // Any edit the editor reports marks the note as modified and enables Guardar.
    connect(ed, &TEditorRico::Modificado, this, [this] { MarcarCambio(); });
    connect(ed, &QTextEdit::selectionChanged, this, [this] { ActualizarSeleccionTexto(); });
    // The label shows the document's block count and is refreshed whenever the view scrolls.
    connect(ed->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        ui->EtiLinea->setText(QStringLiteral("Línea: ") +
                              QString::number(Editor()->document()->blockCount()));
    });
    // Each undo step the document records gets the caption of the action under way.
    // AccionDocumento sets pendiente_ around a command and resets it to Escritura afterwards, so
    // typed text is captioned Escritura. A new step clears the redo captions, just as Qt's
    // document drops its redo stack.
    connect(ed->document(), &QTextDocument::undoCommandAdded, this, [this] {
        deshacer_ << pendiente_;
        rehacer_.clear();
        ActualizarDeshacer();
    });
    connect(ed, &TEditorRico::FormatoCambiado, this, [this] { MostrarFormato(); });
    // The font, colour and page dialogs are held in function members, and the handlers call them
    // through these. Each gives nullopt or false when cancelled.
    ElegirFuente = [this](const QFont& actual) -> std::optional<QFont> {
        bool ok = false;
        const QFont f =
            QFontDialog::getFont(&ok, actual, this, QStringLiteral("Seleccionar Fuente"));
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    ElegirColor = [this](const QColor& actual, const QString& titulo) -> std::optional<QColor> {
        // With no current colour the dialog opens on white. A cancelled dialog returns an invalid
        // colour, which becomes nullopt.
        const QColor c =
            QColorDialog::getColor(actual.isValid() ? actual : QColor(Qt::white), this, titulo);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    DialogoConfigurarPagina = [this](QMarginsF& margenes) {
        // Without a system printer the page is the PDF printer's, the one a print to a file
        // uses.
        QPrinter impresora;
        if (QPrinterInfo::availablePrinters().isEmpty())
            impresora.setOutputFormat(QPrinter::PdfFormat);
        // The page is fixed to A4 before the margins are applied, so the margins are taken against
        // that page.
        impresora.setPageSize(QPageSize(QPageSize::A4));
        impresora.setPageMargins(margenes, QPageLayout::Millimeter);
        QPageSetupDialog d(&impresora, this);
        d.setObjectName(QStringLiteral("FConfigurarPagina"));
        d.setWindowTitle(QStringLiteral("Configurar Página"));
        if (d.exec() != QDialog::Accepted)
            return false;
        // The margins come back in millimetres, the same unit they went in with.
        margenes = impresora.pageLayout().margins(QPageLayout::Millimeter);
        return true;
    };
    MargenesPagina = MargenesPaginaPorDefecto;
    // The ruler takes centimetres: 20 mm becomes 2.
    ui->Regla->PonerMargenes(MargenesPagina.left() / 10, MargenesPagina.right() / 10);
    // Filters the editor's keys (for link detection) and its viewport's mouse releases (for
    // Ctrl+click on links); see eventFilter.
    ed->installEventFilter(this);
    ed->viewport()->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CargarArbol();
    // Called twice, so ArbolExpandido ends as it began and the tree's expansion matches it; each
    // call also sorts the items.
    ExpandirContraerClick();
    ExpandirContraerClick();
    QApplication::restoreOverrideCursor();
    // Empties the editor and its undo stacks; ModoEdicion(false) then hides the format bars and
    // the ruler.
    RefrescarEditor();
    ModoEdicion(false);
}

TFGestorNotas::~TFGestorNotas() = default;

TEditorRico* TFGestorNotas::Editor() const {
    return ui->EditorNotas;
}

// Returns null when no child action has that name, so every caller checks the result.
QAction* TFGestorNotas::Mando(const QString& nombre) const {
    return findChild<QAction*>(nombre);
}

// Every menu is created before the tables are walked, so each entry can reach its menu by title.
void TFGestorNotas::ConstruirMandos() {
    QMenuBar* barra = ui->MenuPrincipal;
    QHash<QString, QMenu*> menus;
    for (const char* m : {"Carpetas", "Notas", "Edición", "Formato", "Insertar"})
        menus.insert(QString::fromUtf8(m), barra->addMenu(QLatin1Char('&') + QString::fromUtf8(m)));
    AbrirConF10(barra);
    auto nueva = [this](const QString& nombre, const QString& texto) {
        auto* a = new QAction(texto, this);
        a->setObjectName(nombre);
        a->setToolTip(texto);
        return a;
    };
    for (const TMandoNotas& m : kMandos) {
        QAction* a = nueva(QLatin1String(m.Nombre), QString::fromUtf8(m.Texto));
        a->setProperty("Tag", m.Tag);
        a->setCheckable(m.Alternable);
        // All tagged commands share one slot. The action itself is passed so that its Tag property
        // chooses the branch.
        connect(a, &QAction::triggered, this, [this, a] { BotonBarraMenuClick(a); });
        menus.value(QString::fromUtf8(m.Menu))->addAction(a);
        if (m.Barra == 1)
            ui->BarraFormato->addAction(a);
        else if (m.Barra == 2)
            ui->BarraFormato2->addAction(a);
    }
    // The commands of their own handlers.
    enum TBarra { Ninguna, Arbol, Formato1, Formato2 };
    struct TOtro {
        const char* Nombre;
        const char* Texto;
        const char* Menu;
        TBarra Barra;
        // The handler run when the action triggers, called through this member pointer.
        void (TFGestorNotas::*Accion)();
        bool Alternable = false;
    };
    const TOtro otros[] = {
        {"NuevaCarpeta", "Nueva carpeta.", "Carpetas", Arbol, &TFGestorNotas::NuevaCarpetaClick},
        {"BorrarCarpeta", "Borrar carpeta.", "Carpetas", Arbol, &TFGestorNotas::BorrarCarpetaClick},
        {"NuevoElemento", "Nuevo elemento.", "Notas", Arbol, &TFGestorNotas::NuevoElementoClick},
        {"BorrarElemento", "Borrar elemento.", "Notas", Arbol, &TFGestorNotas::BorrarElementoClick},
        {"ExpandirContraer", "Expandir/Contraer arbol.", "Carpetas", Arbol,
         &TFGestorNotas::ExpandirContraerClick},
        {"Editar", "Editar.", "Notas", Arbol, &TFGestorNotas::EditarClick},
        {"Imprimir", "Informes.", "Notas", Arbol, &TFGestorNotas::ImprimirClick},
        {"ConfigurarPagina", "Configurar Página", "Notas", Ninguna,
         &TFGestorNotas::ConfigurarPaginaClick},
        {"Importar", "Importar ...", "Notas", Ninguna, &TFGestorNotas::ImportarClick},
        {"InsertarArchivo", "Archivo ...", "Insertar", Ninguna,
         &TFGestorNotas::InsertarArchivoClick},
        {"InsertarImagen", "Insertar Imagen.", "Insertar", Ninguna,
         &TFGestorNotas::InsertarImagenClick},
        {"ImportarNotaDelZentilo", "Importar Nota del Zentilo", "Notas", Ninguna,
         &TFGestorNotas::ImportarNotaDelZentiloClick},
        {"BuscarTexto", "Buscar texto.", "Edición", Formato1, &TFGestorNotas::BuscarTextoClick},
        {"ReemplazarTexto", "Reemplazar texto.", "Edición", Formato1,
         &TFGestorNotas::ReemplazarTextoClick},
        {"CaracteresEspeciales", "Mostrar caracteres especiales.", "Formato", Formato1,
         &TFGestorNotas::CaracteresEspecialesClick, true},
        {"ColorTexto", "Color del texto.", "Formato", Formato2, &TFGestorNotas::ColorTextoClick},
        {"ColorFondoTexto", "Color de fondo del texto.", "Formato", Formato2,
         &TFGestorNotas::ColorFondoTextoClick},
        {"ColorParrafo", "Color de fondo del párrafo.", "Formato", Formato2,
         &TFGestorNotas::ColorParrafoClick},
    };
    // Indexed by TBarra. Ninguna maps to null, so those commands appear only in their menu.
    QToolBar* barras[] = {nullptr, ui->BarraArbol, ui->BarraFormato, ui->BarraFormato2};
    for (const TOtro& o : otros) {
        QAction* a = nueva(QLatin1String(o.Nombre), QString::fromUtf8(o.Texto));
        a->setCheckable(o.Alternable);
        connect(a, &QAction::triggered, this, [this, f = o.Accion] { (this->*f)(); });
        menus.value(QString::fromUtf8(o.Menu))->addAction(a);
        if (QToolBar* b = barras[o.Barra])
            b->addAction(a);
    }
    // The font and size lists apply to the selection, unless they are being set from the caret.
    auto* fuentes = new QFontComboBox(this);
    fuentes->setObjectName(QStringLiteral("Fuentes"));
    fuentes->setMaximumWidth(140);
    ui->BarraFormato->addWidget(fuentes);
    auto* tamanos = new QComboBox(this);
    tamanos->setObjectName(QStringLiteral("Tamanos"));
    tamanos->setEditable(true);
    tamanos->setMaximumWidth(60);
    for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        tamanos->addItem(QString::number(t));
    ui->BarraFormato->addWidget(tamanos);
    connect(fuentes, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        if (PoniendoControles || Editor()->isReadOnly())
            return;
        // Recorded as EstiloTexto undo steps; focus then goes back to the editor so typing resumes
        // there.
        AccionDocumento(TAccionDeshacer::EstiloTexto, [&] { Editor()->PonerFuente(f.family()); });
        Editor()->setFocus();
    });
    auto aplicarTamano = [this, tamanos] {
        if (PoniendoControles || Editor()->isReadOnly())
            return;
        AccionDocumento(TAccionDeshacer::EstiloTexto,
                        [&] { Editor()->PonerTamanoTexto(tamanos->currentText()); });
        Editor()->setFocus();
    };
    // textActivated fires when an item is picked or Enter is pressed in the edit field, not on
    // each digit typed.
    connect(tamanos, &QComboBox::textActivated, this, aplicarTamano);
    QAction* guardar =
        nueva(QStringLiteral("Guardar"), QStringLiteral("Guardar Nota en la Base de Datos."));
    connect(guardar, &QAction::triggered, this, [this] { GuardarClick(); });
    menus.value(QStringLiteral("Notas"))->addAction(guardar);
    ui->BarraArbol->addAction(guardar);
    QAction* ayuda = nueva(QStringLiteral("Ayuda"), QStringLiteral("Ayuda"));
    connect(ayuda, &QAction::triggered, this,
            [] { MostrarAyuda(QStringLiteral("GestorNotas.htm")); });
    menus.value(QStringLiteral("Notas"))->addAction(ayuda);
    ui->BarraArbol->addAction(ayuda);
    QAction* salir = nueva(QStringLiteral("Salir"), QStringLiteral("Salir"));
    // accept goes through done, so Salir also saves or asks first.
    connect(salir, &QAction::triggered, this, &QDialog::accept);
    menus.value(QStringLiteral("Carpetas"))->addAction(salir);
}

void TFGestorNotas::CargarIconos() {
    // Three passes. Glyphs go on first and bundle pictures replace them by name. The last pass
    // gives a first letter only to actions still without an icon.
    for (const TGlifo& g : kGlifos)
        if (QAction* a = Mando(QLatin1String(g.Nombre)))
            a->setIcon(IconoGlifo(QString::fromUtf8(g.Glifo), g.Tachado));
    try {
        // A bundle that fails to open or read is logged; the glyphs and the first-letter pass
        // still give every button a picture.
        const TBibliotecaRecursos vdrg(BibliotecaGraficos, DirPrograma);
        for (const auto& [numero, nombre] : kIconos)
            if (QAction* a = Mando(QLatin1String(nombre)))
                a->setIcon(IconoSkin(QPixmap::fromImage(vdrg.PNG(numero))));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de GestorNotas 16."));
    }
    // A picture the bundle lacks: the caption's first letter, so the button keeps its size. Not
    // for the menu bar's titles: a title with a picture shows the picture instead of its text.
    for (QAction* a : findChildren<QAction*>())
        if (a->icon().isNull() && !a->text().isEmpty() && !a->menu())
            a->setIcon(IconoGlifo(a->text().left(1)));
}

// Rebuilds the whole tree from the store. It then selects seleccionar, or else the note shown
// (actual_), or else the root. construyendo_ stays set through the rebuild, so the signals it
// raises neither load a note nor start a rename. itemActual_ is set directly, so the chosen item
// is not reloaded. The items are deleted and made anew, so any item pointer held from before is
// invalid afterwards.
void TFGestorNotas::CargarArbol(const QString& seleccionar) {
    construyendo_ = true;
    const TArbolNotas arbol = almacen_.Arbol();
    Carpetas = arbol.Carpetas;
    Documentos = arbol.Documentos;
    ui->Arbol->clear();
    // Recursive: each child gets its kind and its stored name as item data and an editable flag,
    // then its own children.
    std::function<void(QTreeWidgetItem*, const TNodoNotas&)> poner = [&](QTreeWidgetItem* padre,
                                                                         const TNodoNotas& n) {
        for (const TNodoNotas& h : n.Hijos) {
            auto* it = new TItemArbolEspanol(padre, {h.Nombre});
            it->setData(0, kRolCarpeta, h.Carpeta);
            it->setData(0, kRolNombre, h.Nombre);
            it->setIcon(0, IconoArbolNotas(h.Carpeta ? 1 : 3));
            it->setFlags(it->flags() | Qt::ItemIsEditable);
            poner(it, h);
        }
    };
    // The root gets no ItemIsEditable flag, so it cannot be renamed in place.
    auto* raiz = new TItemArbolEspanol(ui->Arbol, {arbol.Raiz.Nombre});
    raiz->setData(0, kRolCarpeta, true);
    raiz->setData(0, kRolNombre, arbol.Raiz.Nombre);
    raiz->setIcon(0, IconoArbolNotas(0));
    poner(raiz, arbol.Raiz);
    // Sorted only after every item exists, so each level ends in ascending order.
    ui->Arbol->sortItems(0, Qt::AscendingOrder);
    if (ArbolExpandido)
        ui->Arbol->expandAll();
    else
        raiz->setExpanded(true);
    // A name matching no item falls back to the shown note, and then to the root.
    QTreeWidgetItem* sel = seleccionar.isEmpty() ? nullptr : Item(seleccionar);
    if (!sel)
        sel = Item(actual_);
    if (!sel)
        sel = raiz;
    // The ancestors are opened so the selected row is visible even in a collapsed tree.
    for (QTreeWidgetItem* p = sel->parent(); p; p = p->parent())
        p->setExpanded(true);
    ui->Arbol->setCurrentItem(sel);
    itemActual_ = sel;
    construyendo_ = false;
    MostrarCuentas();
}

void TFGestorNotas::MostrarCuentas() {
    ui->EtiElementos->setText(QString::number(Carpetas) + QStringLiteral(" Carpeta(s)  ") +
                              QString::number(Documentos) + QStringLiteral(" Documento(s)"));
}

QTreeWidgetItem* TFGestorNotas::Item(const QString& nombre) const {
    // An empty name asks for nothing, and callers then fall back to another choice. The
    // case-insensitive match follows the store's own lookup.
    if (nombre.isEmpty())
        return nullptr;
    // By the stored name: while a node is being renamed in place its text is already the new one.
    for (QTreeWidgetItemIterator it(ui->Arbol); *it; ++it)
        if ((*it)->data(0, kRolNombre).toString().compare(nombre, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

QTreeWidgetItem* TFGestorNotas::Actual() const {
    return ui->Arbol->currentItem();
}

bool TFGestorNotas::EsCarpeta(QTreeWidgetItem* item) const {
    return item && item->data(0, kRolCarpeta).toBool();
}

bool TFGestorNotas::EsRaiz(QTreeWidgetItem* item) const {
    // Only the root is a top-level item, since CargarArbol adds just that one under the widget.
    return item && !item->parent();
}

void TFGestorNotas::ModoEdicion(bool editable) {
    // A request to edit is turned down when no note is shown or the note failed to load
    // (soloConsulta_).
    editable = editable && !actual_.isEmpty() && !soloConsulta_;
    Editor()->setReadOnly(!editable);
    ui->BarraFormato->setVisible(editable);
    ui->BarraFormato2->setVisible(editable);
    ui->Regla->setVisible(editable);
    if (QAction* a = Mando(QStringLiteral("Editar")))
        a->setEnabled(!editable && !actual_.isEmpty() && !soloConsulta_);
    for (const char* n : kSoloEditable)
        if (QAction* a = Mando(QLatin1String(n)))
            a->setEnabled(editable);
    ActualizarDeshacer();
    ActualizarSeleccionTexto();
}

void TFGestorNotas::RefrescarEditor() {
    // Keeps the document's default font. Dropping both undo stacks and their captions stops an
    // undo from reaching the previous note's text.
    Editor()->Limpiar(Editor()->document()->defaultFont());
    Editor()->document()->clearUndoRedoStacks();
    deshacer_.clear();
    rehacer_.clear();
    ActualizarDeshacer();
}

void TFGestorNotas::DetectarEnlaces() {
    // Signals are blocked so marking links does not count as a user edit and does not call
    // MarcarCambio.
    const QSignalBlocker b(Editor());
    // When links were marked, the document's undo history is dropped, so an undo cannot strip the
    // link formats.
    if (::DetectarEnlaces(Editor()->document()))
        Editor()->document()->clearUndoRedoStacks();
    deshacer_.clear();
    rehacer_.clear();
    ActualizarDeshacer();
}

bool TFGestorNotas::CargarEnEditor(const std::function<bool(QTextDocument*)>& cargar) {
    // Blocked so loading is not reported as a modification; callers call MarcarCambio themselves
    // when the load is a change.
    const QSignalBlocker b(Editor());
    // The readers leave the document untouched when they fail.
    QTextDocument* d = Editor()->document();
    if (!cargar(d))
        return false;
    d->clearUndoRedoStacks();
    deshacer_.clear();
    rehacer_.clear();
    // A new cursor on the document sits at position 0, so the caret starts at the top.
    Editor()->setTextCursor(QTextCursor(d));
    return true;
}

void TFGestorNotas::MarcarCambio() {
    // Ignored with no note shown or with a note that failed to load, so Guardar stays off for
    // both.
    if (actual_.isEmpty() || soloConsulta_)
        return;
    modificado_ = true;
    if (QAction* a = Mando(QStringLiteral("Guardar")))
        a->setEnabled(true);
    ActualizarDeshacer();
}

void TFGestorNotas::ActualizarDeshacer() {
    QTextDocument* d = Editor()->document();
    const bool editable = !Editor()->isReadOnly();
    QAction* des = Mando(QStringLiteral("Deshacer"));
    QAction* reh = Mando(QStringLiteral("Rehacer"));
    if (!des || !reh)
        return;
    // Enabled only when the editor is writable and the document has a step to undo or redo.
    des->setEnabled(editable && d->isUndoAvailable());
    reh->setEnabled(editable && d->isRedoAvailable());
    // The caption comes from the caption stacks. It falls back to Ninguna's caption when the
    // document has no step or the caption stack is empty.
    des->setText(TituloDeshacer(d->isUndoAvailable() && !deshacer_.isEmpty()
                                    ? deshacer_.last()
                                    : TAccionDeshacer::Ninguna));
    reh->setText(TituloRehacer(
        d->isRedoAvailable() && !rehacer_.isEmpty() ? rehacer_.last() : TAccionDeshacer::Ninguna));
}

void TFGestorNotas::MostrarFormato() {
    // Mirrors the caret's format on the controls.
    const TEditorRico::TEstadoFormato e = Editor()->Estado();
    const std::pair<const char*, bool> estados[] = {
        {"Negrita", e.negrita},
        {"Cursiva", e.cursiva},
        {"Subrayada", e.subrayado},
        {"Tachada", e.tachado},
        {"Vinetas", e.vinetas},
        {"Numeracion", e.numeracion},
        {"AlineacionIzquierda", e.alineacion == Qt::AlignLeft},
        {"AlineacionCentro", e.alineacion == Qt::AlignHCenter},
        {"AlineacionDerecha", e.alineacion == Qt::AlignRight},
        {"AlineacionJustificar", e.alineacion == Qt::AlignJustify},
    };
    // PoniendoControles brackets these updates, so the font and size combos' change signals do not
    // apply the values back to the text.
    PoniendoControles = true;
    for (const auto& [nombre, si] : estados)
        if (QAction* a = Mando(QLatin1String(nombre)))
            a->setChecked(si);
    if (auto* fuentes = findChild<QFontComboBox*>(QStringLiteral("Fuentes")))
        fuentes->setCurrentFont(QFont(e.fuente));
    if (auto* tamanos = findChild<QComboBox*>(QStringLiteral("Tamanos")))
        tamanos->setCurrentText(QString::number(e.tamano));
    // The remembered colours become the caret's, so the colour dialogs open on them.
    ColorTexto = e.color;
    ColorFondoTexto = e.fondo;
    ColorParrafo = e.fondoParrafo;
    PintarBotonColor("ColorTexto", ColorTexto);
    PintarBotonColor("ColorFondoTexto", ColorFondoTexto);
    PintarBotonColor("ColorParrafo", ColorParrafo);
    // The ruler's indent mark follows the left margin of the caret's paragraph.
    ui->Regla->PonerSangria(Editor()->textCursor().blockFormat().leftMargin());
    PoniendoControles = false;
}

void TFGestorNotas::PintarBotonColor(const char* nombre, const QColor& color) {
    QAction* a = Mando(QLatin1String(nombre));
    // The caret moves often; the swatch is drawn again only when its colour changes.
    if (!a || (a->property("Color").value<QColor>() == color && !a->icon().isNull()))
        return;
    a->setProperty("Color", color);
    QPixmap muestra(16, 16);
    muestra.fill(Qt::transparent);
    // A dark frame round a light one: the swatch shows on any button face, pressed or not,
    // whatever its colour (none: the frames alone).
    QPainter p(&muestra);
    p.setPen(QColor(48, 48, 48));
    p.drawRect(1, 1, 13, 13);
    p.setPen(Qt::white);
    // An invalid colour leaves the inner square unfilled.
    p.setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
    p.drawRect(2, 2, 11, 11);
    p.end();
    a->setIcon(QIcon(muestra));
}

void TFGestorNotas::ActualizarSeleccionTexto() {
    // Copiar needs only a selection; Cortar and Borrar also need the editor to be writable.
    const bool hay = Editor()->textCursor().hasSelection();
    const bool editable = !Editor()->isReadOnly();
    if (QAction* a = Mando(QStringLiteral("Copiar")))
        a->setEnabled(hay);
    for (const char* n : {"Cortar", "Borrar"})
        if (QAction* a = Mando(QLatin1String(n)))
            a->setEnabled(hay && editable);
}

// Returns true when there is nothing to save or the save succeeded. On false, modificado_ stays
// set and callers stop what they were doing: a selection change, a new node, a move or closing.
bool TFGestorNotas::GuardarPendiente() {
    if (!modificado_ || actual_.isEmpty() || soloConsulta_)
        return true;
    QString error;
    // The editor's document is serialized with GuardarDocumentoNotas and stored as the note's
    // blob.
    if (!almacen_.GuardarDocumento(actual_, GuardarDocumentoNotas(*Editor()->document()), &error)) {
        if (LogErrores)
            LogErrores->X(std::runtime_error(error.toStdString()),
                          QStringLiteral("Guardando documento del gestor de notas."));
        Prompter().MostrarError(MsgErrorGuardarNota + error, this);
        return false;
    }
    modificado_ = false;
    if (QAction* a = Mando(QStringLiteral("Guardar")))
        a->setEnabled(false);
    return true;
}

bool TFGestorNotas::GuardarClick() {
    return GuardarPendiente();
}

// Saves the old note first, and only then resets the state and loads the new one. With a folder
// selected, actual_ stays empty and the editor blank, so nothing is editable.
void TFGestorNotas::AlCambiarSeleccion() {
    QTreeWidgetItem* nuevo = Actual();
    if (!GuardarPendiente()) {
        // The unsaved document stays shown and selected.
        const QSignalBlocker b(ui->Arbol);
        ui->Arbol->setCurrentItem(itemActual_);
        return;
    }
    itemActual_ = nuevo;
    actual_.clear();
    soloConsulta_ = false;
    modificado_ = false;
    RefrescarEditor();
    ui->PanelNotas->setTitle(QStringLiteral("Sin texto seleccionado."));
    if (nuevo && !EsCarpeta(nuevo)) {
        QByteArray blob;
        QString error;
        const QString nombre = nuevo->text(0);
        // A document the store cannot read leaves actual_ empty: the page stays blank, titled as
        // with no selection.
        if (almacen_.LeerDocumento(nombre, &blob, &error)) {
            // A blob that does not parse leaves the editor empty and sets soloConsulta_.
            // MarcarCambio and GuardarPendiente then skip that note, so its stored blob is not
            // overwritten.
            if (CargarEnEditor(
                    [&](QTextDocument* d) { return CargarDocumentoNotas(blob, d, &error); }))
                ReponerImagenesPerdidas(Editor()->document(), DirPrograma);
            else
                soloConsulta_ = true;
            actual_ = nombre;
            ui->PanelNotas->setTitle(nombre);
            if (soloConsulta_)
                Prompter().MostrarError(MsgErrorLeerNota + error, this);
            else
                DetectarEnlaces();
        }
    }
    if (QAction* a = Mando(QStringLiteral("Guardar")))
        a->setEnabled(false);
    // Every newly shown note opens read-only.
    ModoEdicion(false);
    // Reapplies the special-characters toggle's state to the document just shown.
    CaracteresEspecialesClick();
    ui->EtiLinea->setText(QStringLiteral("Línea: ") +
                          QString::number(Editor()->document()->blockCount()));
}

// True only when the selection took. AlCambiarSeleccion moves itemActual_ only after the pending
// note has saved.
bool TFGestorNotas::SeleccionarNodo(const QString& nombre) {
    QTreeWidgetItem* it = Item(nombre);
    if (!it)
        return false;
    ui->Arbol->setCurrentItem(it);
    return itemActual_ == it;
}

void TFGestorNotas::EditarClick() {
    if (!actual_.isEmpty())
        ModoEdicion(true);
    // Links are marked when editing starts, since typing is what DetectarEnlaceEn follows from
    // here on.
    if (!Editor()->isReadOnly())
        DetectarEnlaces();
}

void TFGestorNotas::Nuevo(bool carpeta) {
    QTreeWidgetItem* padre = Actual();
    // The new node goes under the selected folder. Nothing happens with a document selected or
    // when the pending edit fails to save.
    if (!EsCarpeta(padre) || !GuardarPendiente())
        return;
    const QString superior = padre->text(0);
    QString error;
    // The store picks a free name from its base, adding " 1", " 2" and so on, and returns it. An
    // empty name with no error text shows nothing.
    const QString nombre = almacen_.Nuevo(superior, carpeta, &error);
    if (nombre.isEmpty()) {
        if (!error.isEmpty())
            Prompter().MostrarError(error, this);
        return;
    }
    if (!carpeta)
        ui->Regla->PonerMargenes(2, 2);
    // Rebuilt with the parent selected, so its branch is open and the new child visible.
    CargarArbol(superior);
    // The new node is chosen at once: a new document shows its empty page, ready to edit.
    SeleccionarNodo(nombre);
}

void TFGestorNotas::NuevaCarpetaClick() {
    Nuevo(true);
}

void TFGestorNotas::NuevoElementoClick() {
    Nuevo(false);
}

void TFGestorNotas::BorrarCarpetaClick() {
    QTreeWidgetItem* it = Actual();
    // The root and documents are ignored.
    if (!EsCarpeta(it) || EsRaiz(it))
        return;
    QString error;
    if (!almacen_.BorrarCarpeta(it->text(0), &error)) {
        // A refusal, such as a folder that still has children, is shown as information rather than
        // as an error.
        if (!error.isEmpty())
            Prompter().Informar(error, this);
        return;
    }
    // The parent's name is taken before the rebuild, which deletes it.
    const QString padre = it->parent()->text(0);
    CargarArbol(padre);
    // CargarArbol selects the parent without loading it (construyendo_ is set), so
    // AlCambiarSeleccion is called to show the parent and reset the editor.
    AlCambiarSeleccion();
}

void TFGestorNotas::BorrarElementoClick() {
    QTreeWidgetItem* it = Actual();
    if (!it || EsCarpeta(it))
        return;
    QString error;
    if (!almacen_.BorrarDocumento(it->text(0), &error)) {
        if (!error.isEmpty())
            Prompter().MostrarError(error, this);
        return;
    }
    // Its pending edit goes with it.
    modificado_ = false;
    actual_.clear();
    // Read before CargarArbol deletes the item.
    const QString padre = it->parent()->text(0);
    CargarArbol(padre);
    AlCambiarSeleccion();
}

void TFGestorNotas::ExpandirContraerClick() {
    if (ArbolExpandido) {
        // Collapsing makes the root current, since the selected row may be hidden. That goes
        // through AlCambiarSeleccion like any selection: a pending edit is saved and the editor
        // empties.
        ui->Arbol->collapseAll();
        if (ui->Arbol->topLevelItemCount() > 0)
            ui->Arbol->setCurrentItem(ui->Arbol->topLevelItem(0));
    } else {
        ui->Arbol->expandAll();
    }
    ui->Arbol->sortItems(0, Qt::AscendingOrder);
    ArbolExpandido = !ArbolExpandido;
}

void TFGestorNotas::AlRenombrar(QTreeWidgetItem* item) {
    if (construyendo_ || !item)
        return;
    // Only text that differs from the stored name counts as a rename.
    const QString anterior = item->data(0, kRolNombre).toString();
    if (anterior != item->text(0))
        QMetaObject::invokeMethod(
            this, [this, anterior, nuevo = item->text(0)] { RenombrarNodo(anterior, nuevo); },
            Qt::QueuedConnection);
}

// On refusal the tree is rebuilt from the store, which puts the old name back in the row.
bool TFGestorNotas::RenombrarNodo(const QString& viejo, const QString& nuevo) {
    QTreeWidgetItem* it = Item(viejo);
    if (!it || EsRaiz(it))
        return false;
    QString error;
    const bool carpeta = EsCarpeta(it);
    if (!almacen_.Renombrar(viejo, carpeta, nuevo, &error)) {
        if (!error.isEmpty())
            Prompter().MostrarError(error, this);
        CargarArbol();
        return false;
    }
    // The name as the store saved it: trimmed and cut to 50 characters, so "  Ideas  " becomes
    // "Ideas".
    const QString nombre = NombreNotasValido(nuevo);
    // The note shown takes the new name in actual_ and in the panel title, so later saves go to
    // the renamed row.
    if (QString::compare(actual_, viejo, Qt::CaseInsensitive) == 0) {
        actual_ = nombre;
        ui->PanelNotas->setTitle(nombre);
    }
    // The selection is reapplied by name after the rebuild, using the new name when the renamed
    // node was the one selected.
    QString seleccion = itemActual_ ? itemActual_->text(0) : QString();
    if (itemActual_ == it)
        seleccion = nombre;
    CargarArbol(seleccion);
    return true;
}

bool TFGestorNotas::MoverNodo(const QString& nombre, const QString& destino) {
    // Saves first, since a move rebuilds the tree.
    if (!GuardarPendiente())
        return false;
    QString error;
    // A refused move returns false without rebuilding the tree.
    if (!almacen_.Mover(nombre, destino, &error))
        return false;
    // The shown node stays selected.
    CargarArbol(itemActual_ ? itemActual_->text(0) : QString());
    return true;
}

// Sets the caption for any undo steps the action records, since the undoCommandAdded handler reads
// pendiente_. It runs the action, then goes back to Escritura for typing. Example: steps recorded
// while Negrita applies are captioned EstiloTexto.
void TFGestorNotas::AccionDocumento(TAccionDeshacer tipo, const std::function<void()>& hacer) {
    pendiente_ = tipo;
    hacer();
    pendiente_ = TAccionDeshacer::Escritura;
    ActualizarDeshacer();
}

void TFGestorNotas::BotonBarraMenuClick(QObject* sender) {
    // Ignored while the note panel is disabled.
    if (!sender || !ui->PanelNotas->isEnabled())
        return;
    EjecutarTag(sender->property("Tag").toInt());
}

void TFGestorNotas::EjecutarTag(int tag) {
    TEditorRico* ed = Editor();
    // The toggle's state after the click: checked means turn the format on.
    auto marcado = [this](const char* n) {
        QAction* a = Mando(QLatin1String(n));
        return a && a->isChecked();
    };
    using A = TAccionDeshacer;
    switch (tag) {
    case 1:
        // Cutting needs a writable editor; copying also works read-only.
        if (!ed->isReadOnly())
            AccionDocumento(A::Borrado, [ed] { ed->cut(); });
        break;
    case 2:
        ed->copy();
        break;
    case 3:
        if (!ed->isReadOnly())
            AccionDocumento(A::Insercion, [ed] { ed->paste(); });
        break;
    case 4:
    case 5:
    case 6:
    case 7: {
        // Tags 4 to 7 index this table: tag 6 gives al[2], AlignRight.
        const Qt::Alignment al[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                    Qt::AlignJustify};
        AccionDocumento(A::Parrafo, [ed, a = al[tag - 4]] { ed->Alinear(a); });
        break;
    }
    case 8:
        SeleccionarFuente();
        break;
    case 9:
        AccionDocumento(A::Lista, [ed, on = marcado("Vinetas")] { ed->PonerVinetas(on); });
        break;
    case 10:
        AccionDocumento(A::Lista, [ed, on = marcado("Numeracion")] { ed->PonerNumeracion(on); });
        break;
    case 11:
        AccionDocumento(A::Parrafo, [ed] { ed->ReducirSangria(); });
        break;
    case 12:
        AccionDocumento(A::Parrafo, [ed] { ed->AumentarSangria(); });
        break;
    case 13:
        // Limpiar empties the page and its undo history, then marks the note modified so the empty
        // page can be saved.
        RefrescarEditor();
        MarcarCambio();
        break;
    case 14:
        if (ed->document()->isUndoAvailable()) {
            ed->undo();
            // The caption moves to the redo stack together with the document's undone step.
            if (!deshacer_.isEmpty())
                rehacer_ << deshacer_.takeLast();
        }
        break;
    case 15:
        if (ed->document()->isRedoAvailable()) {
            // The document's signals are blocked during the redo, so the change is recorded by the
            // explicit MarcarCambio below.
            const QSignalBlocker b(ed->document());
            ed->redo();
            if (!rehacer_.isEmpty())
                deshacer_ << rehacer_.takeLast();
        }
        MarcarCambio();
        break;
    case 16:
        AccionDocumento(A::EstiloTexto, [ed, on = marcado("Negrita")] { ed->PonerNegrita(on); });
        break;
    case 17:
        AccionDocumento(A::EstiloTexto, [ed, on = marcado("Cursiva")] { ed->PonerCursiva(on); });
        break;
    case 18:
        AccionDocumento(A::EstiloTexto,
                        [ed, on = marcado("Subrayada")] { ed->PonerSubrayado(on); });
        break;
    case 19:
        AccionDocumento(A::EstiloTexto, [ed, on = marcado("Tachada")] { ed->PonerTachado(on); });
        break;
    case 20:
        if (!ed->isReadOnly())
            AccionDocumento(A::Borrado, [ed] { ed->textCursor().removeSelectedText(); });
        break;
    case 21:
        ed->selectAll();
        ed->setFocus();
        break;
    case 22:
        ExportarClick();
        break;
    case 23:
        AccionDocumento(A::Insercion,
                        [ed] { ed->textCursor().insertHtml(QStringLiteral("<hr>")); });
        break;
    case 24:
        AccionDocumento(A::SaltoPagina, [ed] {
            QTextCursor c = ed->textCursor();
            QTextBlockFormat f = c.blockFormat();
            // Inserts a new paragraph with a page break before it, so the page breaks at the
            // caret.
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(f);
        });
        break;
    case 25:
        AccionDocumento(A::QuitarSaltoPagina, [ed] {
            QTextCursor c = ed->textCursor();
            QTextBlockFormat f = c.blockFormat();
            // Removes a break by setting the caret paragraph's policy back to automatic.
            f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            c.setBlockFormat(f);
        });
        break;
    default:
        break;
    }
    // After every command, the ruler's indent mark and the undo captions are brought up to date.
    ui->Regla->PonerSangria(ed->textCursor().blockFormat().leftMargin());
    ActualizarDeshacer();
}

void TFGestorNotas::ImportarClick() {
    if (actual_.isEmpty() || soloConsulta_)
        return;
    // Switches to edit mode before asking for the file, and stays in it even when the dialog is
    // cancelled.
    ModoEdicion(true);
    const QString ruta = Prompter().FicheroAbrir(QStringLiteral("Importar archivos"),
                                                 GetDirDocuments(), FiltroImportar, this);
    if (ruta.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList omitido;
    // Replaces the whole note. CargarEnEditor drops the undo history, so the import cannot be
    // undone.
    const bool ok =
        CargarEnEditor([&](QTextDocument* d) { return ImportarArchivo(d, ruta, &omitido); });
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Prompter().MostrarError(MsgErrorImportar, this);
        return;
    }
    // Marked explicitly because CargarEnEditor blocked the editor's signals while loading.
    MarcarCambio();
    DetectarEnlaces();
    DecirOmitido(omitido);
}

void TFGestorNotas::DecirOmitido(const QStringList& omitido) {
    // Example: omitido {"x", "y"} adds "x, y." to the message.
    if (!omitido.isEmpty())
        Prompter().Informar(
            MsgContenidoOmitido + omitido.join(QStringLiteral(", ")) + QLatin1Char('.'), this);
}

void TFGestorNotas::ExportarClick() {
    if (actual_.isEmpty())
        return;
    QString filtro;
    // The suggested path is the documents folder joined to the note's name.
    QString ruta = Prompter().FicheroGuardarConFiltro(QStringLiteral("Exportar archivos"),
                                                      GetDirDocuments() + actual_, FiltroExportar,
                                                      filtro, this);
    if (ruta.isEmpty())
        return;
    const QTextDocument& documento = *Editor()->document();
    TFormatoNotas formato;
    // A filter that ExportacionDeFiltro recognizes decides the format and may adjust the path;
    // otherwise FormatoExportacion picks the format from the path and the document.
    if (!ExportacionDeFiltro(filtro, documento, &ruta, &formato))
        formato = FormatoExportacion(ruta, documento);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = ExportarArchivo(documento, ruta, formato, &error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        Prompter().MostrarError(MsgErrorExportar, this);
}

void TFGestorNotas::InsertarArchivoClick() {
    if (actual_.isEmpty() || soloConsulta_)
        return;
    ModoEdicion(true);
    QString filtro;
    const QString ruta = Prompter().FicheroAbrirConFiltro(
        QStringLiteral("Insertar archivo"), GetDirDocuments(), FiltroInsertar, filtro, this);
    if (ruta.isEmpty())
        return;
    QTextCursor c = Editor()->textCursor();
    bool ok = false;
    QStringList omitido;
    // Inserted at the caret as Insercion steps. The flag tells InsertarArchivo whether the
    // OEM-text filter was the one chosen.
    AccionDocumento(TAccionDeshacer::Insercion,
                    [&] { ok = InsertarArchivo(c, ruta, filtro == FiltroTextoOem, &omitido); });
    if (!ok) {
        Prompter().MostrarError(MsgErrorInsertar, this);
        return;
    }
    MarcarCambio();
    DetectarEnlaces();
    DecirOmitido(omitido);
}

void TFGestorNotas::InsertarImagenClick() {
    if (actual_.isEmpty() || soloConsulta_)
        return;
    ModoEdicion(true);
    const QString ruta = Prompter().FicheroAbrir(QStringLiteral("Insertar Imagen"),
                                                 GetDirDocuments(), FiltroImagen, this);
    if (ruta.isEmpty())
        return;
    QTextCursor c = Editor()->textCursor();
    bool ok = false;
    // The image goes in at the caret; an unreadable file shows its path in the error.
    AccionDocumento(TAccionDeshacer::Insercion, [&] { ok = InsertarImagen(c, ruta); });
    if (!ok) {
        Prompter().MostrarError(MsgImagenIlegible + ruta, this);
        return;
    }
    MarcarCambio();
}

void TFGestorNotas::ImprimirClick() {
    if (actual_.isEmpty())
        return;
    // Made at the first preview: a printer loads the system's print support, which was half
    // the time of opening the window.
    if (!impresora_) {
        impresora_ = std::make_unique<QPrinter>();
        impresora_->setPageSize(QPageSize(QPageSize::A4));
    }
    // The margins are reapplied at every preview, so a change made in Configurar Página shows up.
    impresora_->setPageMargins(MargenesPagina, QPageLayout::Millimeter);
    TPrevisualizarRV vista(*Editor()->document(), *impresora_, this);
    // A document that lays out to no pages opens no preview.
    if (vista.Paginas() > 0)
        vista.exec();
}

TFBuscarTexto* TFGestorNotas::Dialogo(std::unique_ptr<TFBuscarTexto>& dialogo, bool reemplazar) {
    // Made at first use and kept in the member passed in; Abrir binds it to the editor at every
    // opening.
    if (!dialogo)
        dialogo = std::make_unique<TFBuscarTexto>(*Editor(), reemplazar, this);
    dialogo->Abrir(*Editor());
    return dialogo.get();
}

void TFGestorNotas::BuscarTextoClick() {
    if (!actual_.isEmpty())
        Dialogo(buscar_, false);
}

void TFGestorNotas::ReemplazarTextoClick() {
    // Replacing needs a writable editor; searching does not.
    if (!actual_.isEmpty() && !Editor()->isReadOnly())
        Dialogo(reemplazar_, true);
}

void TFGestorNotas::SeleccionarFuente() {
    // Ignored when read-only or when no font dialog is set.
    if (Editor()->isReadOnly() || !ElegirFuente)
        return;
    const std::optional<QFont> letra = ElegirFuente(Editor()->LetraActual());
    if (!letra)
        return;
    AccionDocumento(TAccionDeshacer::EstiloTexto, [&] { Editor()->PonerLetra(*letra); });
    Editor()->setFocus();
}

void TFGestorNotas::AplicarColor(QColor& recordado, const QString& titulo, TAccionDeshacer tipo,
                                 void (TEditorRico::*poner)(const QColor&)) {
    // PoniendoControles guards against applying a colour while MostrarFormato is updating the
    // controls.
    if (PoniendoControles || Editor()->isReadOnly() || !ElegirColor)
        return;
    // The dialog opens on the remembered colour, which is the caret's. On OK that colour is
    // remembered and applied through the member pointer; Cancel changes nothing.
    if (const std::optional<QColor> c = ElegirColor(recordado, titulo)) {
        recordado = *c;
        AccionDocumento(tipo, [&] { (Editor()->*poner)(*c); });
    }
    Editor()->setFocus();
}

void TFGestorNotas::ColorTextoClick() {
    AplicarColor(ColorTexto, QStringLiteral("Color del texto"), TAccionDeshacer::EstiloTexto,
                 &TEditorRico::PonerColorTexto);
}

void TFGestorNotas::ColorFondoTextoClick() {
    AplicarColor(ColorFondoTexto, QStringLiteral("Color de fondo del texto"),
                 TAccionDeshacer::EstiloTexto, &TEditorRico::PonerColorFondo);
}

void TFGestorNotas::ColorParrafoClick() {
    AplicarColor(ColorParrafo, QStringLiteral("Color de fondo del párrafo"),
                 TAccionDeshacer::Parrafo, &TEditorRico::PonerColorParrafo);
}

void TFGestorNotas::ConfigurarPaginaClick() {
    if (!DialogoConfigurarPagina)
        return;
    QMarginsF m = MargenesPagina;
    if (!DialogoConfigurarPagina(m))
        return;
    // Whole millimetres, as the printer keeps them.
    auto mm = [](double v) { return std::max(0.0, std::trunc(v)); };
    // Example: 25.4 mm becomes 25 and a negative value becomes 0; the ruler then shows 2.5 cm.
    MargenesPagina = QMarginsF(mm(m.left()), mm(m.top()), mm(m.right()), mm(m.bottom()));
    ui->Regla->PonerMargenes(MargenesPagina.left() / 10, MargenesPagina.right() / 10);
}

void TFGestorNotas::CaracteresEspecialesClick() {
    QAction* a = Mando(QStringLiteral("CaracteresEspeciales"));
    QTextOption o = Editor()->document()->defaultTextOption();
    const QTextOption::Flags especiales = QTextOption::ShowTabsAndSpaces |
                                          QTextOption::ShowLineAndParagraphSeparators |
                                          QTextOption::ShowDocumentTerminator;
    const QTextOption::Flags antes = o.flags();
    // Adds or removes the three display flags and keeps any others. With no such action, the flags
    // are removed.
    o.setFlags(a && a->isChecked() ? antes | especiales : antes & ~especiales);
    // Setting the option lays the whole document out again: only when it changes.
    if (o.flags() != antes)
        Editor()->document()->setDefaultTextOption(o);
}

void TFGestorNotas::ImportarNotaDelZentiloClick() {
    // Ignored with no note, with a note that failed to load, or with no day-note source set.
    if (actual_.isEmpty() || soloConsulta_ || !FechasNotasDia)
        return;
    ModoEdicion(true);
    QVector<TDateTime> fechas;
    try {
        // A failing date query is logged and the import is abandoned before anything changes.
        fechas = FechasNotasDia();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo las notas del Zentilo."));
        return;
    }
    TFGestorNotasImportarNota selector(fechas, LeerNotaDia, this);
    selector.exec();
    // A FechaElegida of 0 leaves the note as it is.
    if (selector.FechaElegida == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<QByteArray> nota;
    try {
        // A note that fails to read is logged, and the page is still emptied below.
        nota = LeerNotaDia(selector.FechaElegida);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo las notas del Zentilo."));
    }
    // This loader returns true in every case. It clears the page and, for a non-empty note, loads
    // it as text or RTF; the result is then marked as a change.
    CargarEnEditor([&](QTextDocument* d) {
        d->clear();
        if (nota && !nota->isEmpty())
            CargarTextoORtf(*nota, d);
        return true;
    });
    QApplication::restoreOverrideCursor();
    MarcarCambio();
    DetectarEnlaces();
}

bool TFGestorNotas::eventFilter(QObject* objeto, QEvent* evento) {
    TEditorRico* ed = Editor();
    if (objeto == ed && evento->type() == QEvent::KeyPress && !ed->isReadOnly()) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Link detection waits for the next turn of the event loop, by which time the key has been
        // inserted and the caret sits after the typed word. The format change is recorded as an
        // EstiloTexto undo step.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Space)
            QTimer::singleShot(0, this, [this] {
                AccionDocumento(TAccionDeshacer::EstiloTexto, [this] {
                    DetectarEnlaceEn(Editor()->document(), Editor()->textCursor().position());
                });
            });
    } else if (objeto == ed->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        const QString destino = ed->anchorAt(raton->position().toPoint());
        // Ctrl+click on a link opens it with the system handler and stops the event; a plain click
        // places the caret as usual.
        if ((raton->modifiers() & Qt::ControlModifier) && !destino.isEmpty()) {
            QDesktopServices::openUrl(QUrl(destino));
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFGestorNotas::done(int r) {
    // accept, reject and closing the window all go through done. When the save fails, the user is
    // asked whether to close without saving, and answering no keeps the dialog open.
    if (!GuardarPendiente() && !Prompter().Preguntar(MsgCerrarSinGuardar, false, this))
        return;
    QDialog::done(r);
}

void MostrarGestorNotas(QWidget* padre) {
    // Opens only from a main window that has its databases; otherwise it returns silently.
    auto* principal = qobject_cast<TFZentilo*>(padre ? padre->window() : nullptr);
    TBasesDatos* bd = principal ? principal->BasesDatos() : nullptr;
    if (!bd)
        return;
    std::unique_ptr<TFGestorNotas> f;
    try {
        // The constructor throws when the store lacks its table; this is logged and nothing opens.
        f = std::make_unique<TFGestorNotas>(bd->BDUS, padre);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Creando el gestor de notas."));
        return;
    }
    // The day notes through the main window's database, as the calendar reads them.
    auto repositorio = std::make_shared<TRepositorioNotasBD>(*bd);
    f->LeerNotaDia = [repositorio](TDateTime fecha) { return repositorio->Leer(fecha); };
    // Dates of every day note, read from the main window's Notas table in date order.
    f->FechasNotasDia = [bd] {
        QVector<TDateTime> fechas;
        TVDBQuery q(&bd->BDUS, QStringLiteral("SELECT Fecha FROM ") +
                                   IdentificadorSql(bd->Notas.TableName()) +
                                   QStringLiteral(" ORDER BY Fecha"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            fechas << q.FieldByName(QStringLiteral("Fecha")).AsDateTime();
        return fechas;
    };
    // The ruler's margins take the month control's first colour.
    if (auto* mes = principal->findChild<TVDRMes*>(QStringLiteral("Mensual")))
        f->findChild<TReglaNotas*>(QStringLiteral("Regla"))
            ->PonerColorMargen(ColorAQColor(mes->ColorInicial));
    f->exec();
}

void RegistrarGestorNotas(TAbridorModulos& abridores) {
    abridores.GestorNotas = MostrarGestorNotas;
}
