/*
 * The vault window: a tree of folders and entries drawn from TModeloContras, a card with the
 * selected entry's fields read from the store, a search tab and a report tab. A change of
 * selection runs MostrarNodo, which first saves any pending edit through GuardarPendiente and then
 * loads the node's row into fila_. Editing is a mode switched by ModoEdicion; the edited fields
 * are written back when the selection changes, a command runs or the window closes. Each model
 * change is followed by RellenarArbol, which rebuilds every tree item and reselects a node by
 * name. The cargando_ flag keeps the tree's signals from acting during a rebuild.
 */
#include "UContras.h"

#include "Constantes.h"
#include "DisposicionFlujo.h"
#include "InformesContras.h"
#include "ItemArbolEspanol.h"
#include "UPrevisualizar.h"
#include "prompter.h"
#include "vdrenlace.h"
#include "vdrfecha.h"
#include "vdrfichero.h"

#include "ui_UContras.h"
#include "vdrlog.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QShortcut>
#include <QTreeWidget>

namespace {

const QString MsgSoloHttp = QStringLiteral(
    "La dirección web no es válida: sólo se entra con usuario y password en direcciones http "
    "o https.");
const QString MsgImpresionSinProteccion =
    QStringLiteral("El informe mostrará los nombres de usuario y las contraseñas sin "
                   "protección; cualquiera que lo vea o lo reciba podrá leerlas.\r\n\n¿Desea "
                   "continuar?");
const QString MsgPasswordEnPortapapeles =
    QStringLiteral("El password está en el portapapeles para pegarlo en la página; se borrará "
                   "en 30 segundos o al cerrar el archivo de contraseñas.");
const QString FiltroTodos = QStringLiteral("Todos los ficheros (*)");
// Each item holds the node's name as it was loaded, apart from its shown text, so an in-place
// rename can still find the old name.
constexpr int RolNombre = Qt::UserRole;

QString TextoFecha(const std::optional<double>& f) {
    return f ? FormatoFecha(*f) : QString();
}

// The dates typed while editing; a text that is no date keeps the stored value.
bool LeerCampoFecha(const QString& texto, std::optional<double>& destino) {
    // A blank text clears the date. A text that fails to parse returns false and leaves destino as
    // it was.
    if (texto.trimmed().isEmpty()) {
        destino.reset();
        return true;
    }
    TDateTime f = 0;
    if (!LeerFecha(texto.trimmed(), f))
        return false;
    destino = f;
    return true;
}

} // namespace

TFContras::TFContras(TAlmacenContras& almacen, TVDBDatabase& bd, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFContras>()), almacen_(almacen), bd_(bd),
      modelo_(almacen) {
    ui->setupUi(this);
    // Tool bars wrap on a narrow screen instead of widening the window.
    EnvolverFila(ui->BarraMenuNota);
    setObjectName(QStringLiteral("FContras"));
    FormCreate();
}

TFContras::~TFContras() {
    // The fields shown go with the window: our copy wiped, the controls and their undo emptied.
    LimpiarCampos();
    ui->Notas->document()->clearUndoRedoStacks();
}

void TFContras::FormCreate() {
    // The window takes its parent's size.
    if (parentWidget())
        resize(parentWidget()->size());
    ui->TABS->setCurrentWidget(ui->TABArbol);
    ui->LayoutDatos->setColumnStretch(1, 1);
    for (QLineEdit* e :
         {ui->Usuario, ui->CampoPassword, ui->Web, ui->Fecha, ui->Caducidad, ui->Fichero})
        e->setMinimumWidth(160);
    // The tree's bar shows its commands as icons; their captions stay as hints.
    for (QToolButton* b : ui->PanelArbol->findChildren<QToolButton*>())
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const struct {
        QToolButton* boton;
        QStyle::StandardPixmap icono;
    } iconos[] = {{ui->BotonNuevaCarpeta, QStyle::SP_FileDialogNewFolder},
                  {ui->BotonBorrarCarpeta, QStyle::SP_DirClosedIcon},
                  {ui->BotonNuevoElemento, QStyle::SP_FileIcon},
                  {ui->BotonBorrarElemento, QStyle::SP_TrashIcon},
                  {ui->BotonExpandir, QStyle::SP_ToolBarVerticalExtensionButton},
                  {ui->BotonEditar, QStyle::SP_FileDialogDetailedView},
                  {ui->BotonAyuda, QStyle::SP_DialogHelpButton}};
    for (const auto& i : iconos)
        i.boton->setIcon(style()->standardIcon(i.icono));
    ui->Notas->setFont(QFont(QStringLiteral("Arial"), 10));
    ui->Arbol->setSortingEnabled(true);
    ui->Arbol->sortByColumn(0, Qt::AscendingOrder);
    // The viewport's filter catches drops; see eventFilter.
    ui->Arbol->viewport()->installEventFilter(this);
    ui->Arbol->setDragDropMode(QAbstractItemView::InternalMove);
    // Drops reach the viewport, where the filter turns them into a move of the row.
    ui->Arbol->viewport()->setAcceptDrops(true);

    connect(ui->BotonNuevaCarpeta, &QToolButton::clicked, this, &TFContras::NuevaCarpetaClick);
    connect(ui->BotonNuevoElemento, &QToolButton::clicked, this, &TFContras::NuevoElementoClick);
    connect(ui->BotonBorrarCarpeta, &QToolButton::clicked, this, &TFContras::BorrarCarpetaClick);
    connect(ui->BotonBorrarElemento, &QToolButton::clicked, this, &TFContras::BorrarElementoClick);
    connect(ui->BotonExpandir, &QToolButton::clicked, this, &TFContras::ExpandirClick);
    connect(ui->BotonEditar, &QToolButton::clicked, this, &TFContras::EditarClick);
    connect(ui->BotonAyuda, &QToolButton::clicked, this,
            [] { MostrarAyuda(QStringLiteral("Contrasenas.Codificacion.htm")); });
    connect(ui->Arbol, &QTreeWidget::itemDoubleClicked, this, [this] { EditarClick(); });
    // On a folder, Delete runs the folder deletion. Anything else, including the root or no
    // selection, goes to BorrarElementoClick, whose own guard ignores what it cannot delete.
    new QShortcut(
        QKeySequence::Delete, ui->Arbol, this,
        [this] {
            const int n = NodoActual();
            if (n > 0 && modelo_.EsCarpeta(n))
                BorrarCarpetaClick();
            else
                BorrarElementoClick();
        },
        Qt::WidgetShortcut);
    // Ignored during a rebuild. The item's stored name is looked up in the model to find the node.
    connect(ui->Arbol, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (cargando_ || !item)
            return;
        MostrarNodo(modelo_.Buscar(item->data(0, RolNombre).toString()));
    });
    // setText and setData during a rebuild also emit itemChanged; cargando_ keeps those from being
    // taken as renames.
    connect(ui->Arbol, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!cargando_)
            ArbolEdited(item, item->text(0));
    });
    const struct {
        QToolButton* boton;
        QLineEdit* campo;
    } copias[] = {{ui->BotonCopiarUsuario, ui->Usuario}, {ui->BotonCopiarWeb, ui->Web}};
    // The user name and the address go straight to the clipboard. The password goes through
    // portapapeles_, so it is hinted to clipboard managers and taken off later.
    for (const auto& c : copias)
        connect(c.boton, &QToolButton::clicked, this, [c] {
            c.campo->selectAll();
            QApplication::clipboard()->setText(c.campo->text());
        });
    connect(ui->BotonCopiarPassword, &QToolButton::clicked, this, [this] {
        ui->CampoPassword->selectAll();
        portapapeles_.Poner(ui->CampoPassword->text());
    });
    connect(ui->BotonEntrarWeb, &QToolButton::clicked, this, [this] { EntrarWebClick(false); });
    connect(ui->BotonEntrarWebUsuario, &QToolButton::clicked, this,
            [this] { EntrarWebClick(true); });
    connect(ui->BotonBorrarFecha, &QToolButton::clicked, ui->Fecha, &QLineEdit::clear);
    connect(ui->BotonBorrarCaducidad, &QToolButton::clicked, ui->Caducidad, &QLineEdit::clear);
    connect(ui->BotonAbrirFichero, &QToolButton::clicked, this, &TFContras::AbrirFicheroClick);
    connect(ui->BotonQuitarFichero, &QToolButton::clicked, this, &TFContras::QuitarFicheroClick);
    connect(ui->BotonGuardarFichero, &QToolButton::clicked, this, &TFContras::GuardarFicheroClick);
    connect(ui->BotonIniciarBusqueda, &QToolButton::clicked, this,
            &TFContras::IniciarBusquedaClick);
    connect(ui->Buscar->lineEdit(), &QLineEdit::returnPressed, this,
            &TFContras::IniciarBusquedaClick);
    connect(ui->Resultados, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { ResultadoClick(i->text()); });
    // The report options are recomputed from the current selection each time the report tab is
    // shown.
    connect(ui->TABS, &QTabWidget::currentChanged, this, [this](int) {
        if (ui->TABS->currentWidget() == ui->TABInformes)
            ActivarInformes();
    });
    connect(ui->BotonImprimir, &QPushButton::clicked, this, &TFContras::ImprimirClick);

    // The note bar: one handler by Tag.
    for (QToolButton* b : ui->BarraMenuNota->findChildren<QToolButton*>())
        connect(b, &QToolButton::clicked, this, [this, b] { BotonBarraMenuClick(b); });
    connect(ui->Fuentes, &QComboBox::textActivated, this,
            [this] { BotonBarraMenuClick(ui->Fuentes); });
    connect(ui->FuentesSize, &QComboBox::textActivated, this,
            [this] { BotonBarraMenuClick(ui->FuentesSize); });
    connect(ui->Notas, &TEditorRico::FormatoCambiado, this, &TFContras::NotaSelectionChange);
    ui->FuentesSize->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                               "28", "36", "48", "72"});

    // The model is built before the tree. Setting ArbolExpandido to true before ExpandirClick
    // makes that call collapse the tree, select and show the root, and leave the flag false, so
    // the window opens collapsed.
    modelo_.Construir();
    RellenarArbol(NombreArchivoContras);
    ModoEdicion(false);
    MostrarCuentas();
    ArbolExpandido = true;
    ExpandirClick();
    try {
        // A failure reading the saved searches is logged, and the window still opens.
        ui->Buscar->addItems(almacen_.Busquedas());
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo búsquedas de contraseñas."));
    }
    ui->Buscar->setCurrentText(QString());
}

// Every item is deleted and created again from the model's list. The name passed in is selected
// afterwards; a name with no match leaves nothing selected.
void TFContras::RellenarArbol(const QString& seleccion) {
    cargando_ = true;
    ui->Arbol->clear();
    const QList<TNodoArbolContras>& nodos = modelo_.Nodos();
    QList<QTreeWidgetItem*> items(nodos.size(), nullptr);
    // Parents first, whatever their place in the list.
    std::function<QTreeWidgetItem*(int)> crear = [&](int i) -> QTreeWidgetItem* {
        if (items[i])
            return items[i];
        QTreeWidgetItem* item = nodos[i].Padre < 0 ? new TItemArbolEspanol(ui->Arbol)
                                                   : new TItemArbolEspanol(crear(nodos[i].Padre));
        item->setText(0, nodos[i].Nombre);
        item->setData(0, RolNombre, nodos[i].Nombre);
        const bool carpeta = nodos[i].Tipo == TipoCarpeta;
        item->setIcon(0, style()->standardIcon(carpeta ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        // Folders accept drops. The root is the only node left not editable, matching the model's
        // refusal to rename index 0.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        if (carpeta)
            f |= Qt::ItemIsDropEnabled;
        if (i > 0)
            f |= Qt::ItemIsEditable;
        item->setFlags(f);
        items[i] = item;
        return item;
    };
    for (int i = 0; i < nodos.size(); ++i)
        crear(i);
    ui->Arbol->sortItems(0, Qt::AscendingOrder);
    // Expanded mode opens every level; otherwise only the root is opened.
    if (ArbolExpandido)
        ui->Arbol->expandAll();
    else if (!items.isEmpty())
        items[0]->setExpanded(true);
    cargando_ = false;
    // The selection is made after cargando_ is cleared, so the change is handled. Ancestors are
    // expanded so the selected item is visible.
    if (QTreeWidgetItem* s = Item(seleccion)) {
        for (QTreeWidgetItem* p = s->parent(); p; p = p->parent())
            p->setExpanded(true);
        ui->Arbol->setCurrentItem(s);
        MostrarNodo(modelo_.Buscar(seleccion));
    }
}

// Returns the first item in tree order whose stored name matches, ignoring case.
QTreeWidgetItem* TFContras::Item(const QString& nombre) const {
    for (QTreeWidgetItemIterator it(ui->Arbol); *it; ++it)
        if ((*it)->data(0, RolNombre).toString().compare(nombre, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

int TFContras::NodoActual() const {
    QTreeWidgetItem* item = ui->Arbol->currentItem();
    // -1 when nothing is selected or the stored name is no longer in the model.
    return item ? modelo_.Buscar(item->data(0, RolNombre).toString()) : -1;
}

void TFContras::MostrarCuentas() {
    ui->EtiElementos->setText(modelo_.TextoCuentas());
}

void TFContras::LimpiarCampos() {
    // The row's secrets are wiped before it is replaced by an empty row.
    fila_.Borrar();
    fila_ = TFilaContras();
    hayFila_ = false;
    for (QLineEdit* e :
         {ui->Usuario, ui->CampoPassword, ui->Web, ui->Fecha, ui->Caducidad, ui->Fichero})
        e->clear();
    // Note events are switched off while the editor is cleared, so no format handler reacts to it.
    EventosNotaActivos = false;
    ui->Notas->Limpiar(QFont(QStringLiteral("Arial"), 10));
    EventosNotaActivos = true;
}

void TFContras::MostrarFila(const TFilaContras& fila) {
    LimpiarCampos();
    fila_ = fila;
    hayFila_ = true;
    ui->bsSkinDBText1->setText(fila.Nombre);
    ui->Usuario->setText(fila.Usuario);
    ui->CampoPassword->setText(fila.Pass);
    ui->Web->setText(fila.Web);
    ui->Fecha->setText(TextoFecha(fila.XFecha));
    ui->Caducidad->setText(TextoFecha(fila.XCaduca));
    ui->Fichero->setText(fila.FICNOM);
    EventosNotaActivos = false;
    // With an empty note, the editor stays as LimpiarCampos left it.
    if (!fila.Nota.isEmpty())
        ui->Notas->CargarRtf(fila.Nota);
    EventosNotaActivos = true;
}

void TFContras::MostrarNodo(int indice) {
    // Any pending edit is saved against the row shown before, before fila_ is replaced. A negative
    // index only saves.
    GuardarPendiente();
    if (indice < 0)
        return;
    const TNodoArbolContras& n = modelo_.Nodos()[indice];
    // A folder becomes CarpetaActual, which the folder report lists. An entry leaves CarpetaActual
    // unchanged.
    if (n.Tipo == TipoCarpeta)
        CarpetaActual = n.Nombre;
    try {
        // A node with ID 0 (a root with no row in the table) shows empty fields.
        if (n.ID > 0)
            MostrarFila(almacen_.Leer(n.ID));
        else
            LimpiarCampos();
    } catch (const EContrasError& e) {
        // If the row cannot be read, the fields are emptied but the node's name is still shown,
        // and the error is given as a warning.
        LimpiarCampos();
        ui->bsSkinDBText1->setText(n.Nombre);
        Prompter().Avisar(e.Mensaje(), this);
    }
    ModoEdicion(false);
}

bool TFContras::SeleccionarNombre(const QString& nombre) {
    QTreeWidgetItem* item = Item(nombre);
    if (!item)
        return false;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    // setCurrentItem raises no change signal for the item that is already current, so that case
    // shows the node directly.
    if (ui->Arbol->currentItem() == item)
        MostrarNodo(modelo_.Buscar(nombre));
    else
        ui->Arbol->setCurrentItem(item);
    return true;
}

void TFContras::ModoEdicion(bool editable) {
    ui->Notas->setReadOnly(!editable);
    QPalette paleta = ui->Notas->palette();
    paleta.setColor(QPalette::Base, editable ? QColor(Qt::white) : QColor(0xFF, 0xFB, 0xF0));
    ui->Notas->setPalette(paleta);
    ui->BarraMenuNota->setVisible(editable);
    // The attachment name field is not in this list, so it stays as the form set it. The
    // save-attachment button shows whenever a file name exists, even outside edit mode.
    for (QLineEdit* e : {ui->Usuario, ui->CampoPassword, ui->Web, ui->Fecha, ui->Caducidad})
        e->setReadOnly(!editable);
    ui->BotonBorrarFecha->setVisible(editable);
    ui->BotonBorrarCaducidad->setVisible(editable);
    ui->BotonAbrirFichero->setVisible(editable);
    ui->BotonQuitarFichero->setVisible(editable && !fila_.FICNOM.trimmed().isEmpty());
    ui->BotonGuardarFichero->setVisible(!fila_.FICNOM.isEmpty());
    // The card's new minimum reaches the window's layout at once: otherwise a window not yet
    // shown opens as wide as the card was with its hidden controls.
    for (QWidget* w = ui->PanelNota; w && w != this; w = w->parentWidget())
        w->updateGeometry();
    editando_ = editable;
}

void TFContras::EditarClick() {
    const int n = NodoActual();
    // Only entries with a loaded row can be edited.
    if (n <= 0 || modelo_.EsCarpeta(n) || !hayFila_)
        return;
    ModoEdicion(true);
    ui->Usuario->setFocus();
}

bool TFContras::GuardarPendiente() {
    // True when nothing is pending.
    if (!editando_ || !hayFila_)
        return true;
    TFilaContras f = fila_;
    f.Usuario = ui->Usuario->text();
    f.Pass = ui->CampoPassword->text();
    f.Web = ui->Web->text();
    const bool alta = LeerCampoFecha(ui->Fecha->text(), f.XFecha);
    const bool caduca = LeerCampoFecha(ui->Caducidad->text(), f.XCaduca);
    // A date that fails to parse is warned about, but the other fields are still saved with that
    // date unchanged.
    if (!alta || !caduca)
        Prompter().Avisar(MsgFechaIncorrecta, this);
    f.Nota = ui->Notas->Rtf();
    bool bien = true;
    try {
        almacen_.Grabar(f);
        // fila_ takes the edited values only when the write succeeds.
        fila_ = f;
    } catch (const std::exception& e) {
        bien = false;
        Registrar(e, QStringLiteral("Grabando contraseña."));
        Prompter().MostrarError(QStringLiteral("No se pudo guardar el elemento."), this);
    }
    f.Borrar();
    // Edit mode ends whether or not the write worked. The controls stay as they are until the next
    // ModoEdicion.
    editando_ = false;
    return bien;
}

void TFContras::Nuevo(const QString& tipo) {
    // The pending edit is saved before the selection is read. The new node is then selected by
    // name in the rebuilt tree.
    GuardarPendiente();
    const int padre = NodoActual();
    if (!modelo_.EsCarpeta(padre))
        return;
    try {
        const int nuevo = modelo_.Nuevo(padre, tipo);
        RellenarArbol(modelo_.Nodos()[nuevo].Nombre);
        MostrarCuentas();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Nuevo elemento en contraseñas."));
        Prompter().MostrarError(QStringLiteral("No se pudo crear el elemento."), this);
    }
}

void TFContras::NuevaCarpetaClick() {
    Nuevo(TipoCarpeta);
}

void TFContras::NuevoElementoClick() {
    Nuevo(TipoElemento);
}

void TFContras::BorrarCarpetaClick() {
    const int n = NodoActual();
    if (n <= 0 || !modelo_.EsCarpeta(n))
        return;
    // The parent's name is taken before deleting, because the deletion shifts the indexes. A
    // folder other than the root always has a parent index.
    const QString padre = modelo_.Nodos()[modelo_.Nodos()[n].Padre].Nombre;
    try {
        modelo_.BorrarCarpeta(n);
    } catch (const EContrasError& e) {
        // A refused folder (one with children) is only reported; the tree is not rebuilt.
        Prompter().Informar(e.Mensaje(), this);
        return;
    }
    RellenarArbol(padre);
    MostrarCuentas();
}

void TFContras::BorrarElementoClick() {
    const int n = NodoActual();
    if (n <= 0 || modelo_.EsCarpeta(n))
        return;
    // A copy, not a reference, because BorrarElemento removes the node from the list.
    const TNodoArbolContras nodo = modelo_.Nodos()[n];
    const QString padre = modelo_.Nodos()[nodo.Padre].Nombre;
    if (!Prompter().Preguntar(QStringLiteral("¿Desea borrar el elemento\r\n\n") + nodo.Nombre +
                                  QLatin1Char('?'),
                              false, this))
        return;
    // Edit mode is dropped without saving, so the rebuild's MostrarNodo does not write the deleted
    // row back through GuardarPendiente.
    editando_ = false;
    modelo_.BorrarElemento(n);
    LimpiarCampos();
    RellenarArbol(padre);
    MostrarCuentas();
}

void TFContras::ExpandirClick() {
    // Toggles the tree between fully expanded and collapsed; ArbolExpandido holds the state before
    // the click until it is flipped at the end.
    cargando_ = true;
    if (ArbolExpandido) {
        ui->Arbol->collapseAll();
        if (QTreeWidgetItem* raiz = ui->Arbol->topLevelItem(0))
            ui->Arbol->setCurrentItem(raiz);
    } else {
        ui->Arbol->expandAll();
    }
    ui->Arbol->sortItems(0, Qt::AscendingOrder);
    cargando_ = false;
    // When collapsing, the root is shown once cargando_ is cleared.
    if (ArbolExpandido)
        MostrarNodo(0);
    ArbolExpandido = !ArbolExpandido;
}

void TFContras::ArbolEdited(QTreeWidgetItem* item, const QString& nuevo) {
    const QString viejo = item->data(0, RolNombre).toString();
    const int n = modelo_.Buscar(viejo);
    // A name that is unchanged after trimming does nothing.
    if (nuevo.trimmed() == viejo)
        return;
    GuardarPendiente();
    try {
        modelo_.Renombrar(n, nuevo);
    } catch (const EContrasError& e) {
        Prompter().Avisar(e.Mensaje(), this);
        // The old text is put back under cargando_, so restoring it is not taken as another
        // rename.
        cargando_ = true;
        item->setText(0, viejo);
        cargando_ = false;
        return;
    }
    // The tree is drawn again from the model after the edit has finished.
    const QString nombre = modelo_.Nodos()[n].Nombre;
    // Rebuilding clears every item, including the one whose itemChanged is still being delivered,
    // so the rebuild waits for the event loop.
    QMetaObject::invokeMethod(
        this, [this, nombre] { RellenarArbol(nombre); }, Qt::QueuedConnection);
}

void TFContras::ArbolDragDrop(QTreeWidgetItem* arrastrado, QTreeWidgetItem* destino) {
    if (!arrastrado || !destino)
        return;
    const int a = modelo_.Buscar(arrastrado->data(0, RolNombre).toString());
    const int d = modelo_.Buscar(destino->data(0, RolNombre).toString());
    // A drop on the node itself, on an entry or on empty space is dropped without a message.
    if (!modelo_.PuedeSoltar(a, d)) {
        // Only a folder dropped into itself or below itself is worth telling.
        if (a > 0 && modelo_.EsCarpeta(a) && modelo_.EsCarpeta(d) && a != d)
            Prompter().Informar(MsgSoltarEnSiMisma, this);
        return;
    }
    GuardarPendiente();
    // The name is taken before the move, because Soltar changes the indexes.
    const QString nombre = modelo_.Nodos()[a].Nombre;
    modelo_.Soltar(a, d);
    RellenarArbol(nombre);
}

bool TFContras::eventFilter(QObject* objeto, QEvent* evento) {
    // The dragged item is taken to be the current item. The drop action is set to ignore, so
    // QTreeWidget does not move the item itself; the model's move is queued to run after the drop
    // event returns, and the tree is then redrawn from the model. A drop on empty space gives a
    // null target, which ArbolDragDrop ignores.
    if (objeto == ui->Arbol->viewport() && evento->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(evento);
        QTreeWidgetItem* destino = ui->Arbol->itemAt(e->position().toPoint());
        QTreeWidgetItem* arrastrado = ui->Arbol->currentItem();
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        QMetaObject::invokeMethod(
            this, [this, arrastrado, destino] { ArbolDragDrop(arrastrado, destino); },
            Qt::QueuedConnection);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFContras::EntrarWebClick(bool conUsuario) {
    const QString web = ui->Web->text();
    if (web.trimmed().isEmpty())
        return;
    // An invalid address gives the http-only message with either button.
    const QUrl url = conUsuario ? UrlConUsuario(web, ui->Usuario->text()) : UrlWeb(web);
    if (!url.isValid()) {
        Prompter().Avisar(MsgSoloHttp, this);
        return;
    }
    AbrirUrlExterna(url);
    // Only the button with the user name puts the password, trimmed, on the clipboard, and only
    // when there is one.
    if (conUsuario && !ui->CampoPassword->text().isEmpty()) {
        portapapeles_.Poner(ui->CampoPassword->text().trimmed());
        Prompter().Informar(MsgPasswordEnPortapapeles, this);
    }
}

void TFContras::AbrirFicheroClick() {
    // Works only in edit mode with a loaded row. The whole file is read into memory.
    if (!editando_ || !hayFila_)
        return;
    const QString ruta = Prompter().FicheroAbrir(QStringLiteral("Abrir fichero"), QDir::rootPath(),
                                                 FiltroTodos, this);
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool leido = f.open(QIODevice::ReadOnly);
    QByteArray datos = leido ? f.readAll() : QByteArray();
    QApplication::restoreOverrideCursor();
    // Both a failed open and a read error leave the current attachment as it was.
    if (!leido || f.error() != QFile::NoError) {
        Prompter().MostrarError(QStringLiteral("No se puede leer el fichero %1.").arg(ruta), this);
        return;
    }
    BorrarSecreto(fila_.FIC);
    fila_.FIC = datos;
    BorrarSecreto(datos);
    fila_.FICNOM = QFileInfo(ruta).fileName();
    ui->Fichero->setText(fila_.FICNOM);
    // The attachment is written to the store at once. ModoEdicion then brings back the edit mode
    // that GuardarPendiente ended and updates the attachment buttons.
    GuardarPendiente();
    ModoEdicion(true);
}

void TFContras::QuitarFicheroClick() {
    if (!editando_ || !hayFila_)
        return;
    // As with attaching: the bytes are wiped and the name cleared, the row is saved at once, and
    // edit mode is restored.
    BorrarSecreto(fila_.FIC);
    fila_.FICNOM.clear();
    ui->Fichero->clear();
    GuardarPendiente();
    ModoEdicion(true);
}

void TFContras::GuardarFicheroClick() {
    if (!hayFila_ || fila_.FICNOM.isEmpty())
        return;
    // Only the bare name is ever proposed, whatever an older release stored.
    const QString nombre = QFileInfo(fila_.FICNOM.trimmed()).fileName();
    // The dialog starts at the file system root with the bare name. Nothing is written if it is
    // cancelled or the row holds no bytes.
    const QString ruta =
        Prompter().FicheroGuardar(QStringLiteral("Guardar fichero"),
                                  QDir(QDir::rootPath()).filePath(nombre), FiltroTodos, this);
    if (ruta.trimmed().isEmpty() || fila_.FIC.isEmpty())
        return;
    QString error;
    if (!GuardarFicheroAtomico(ruta, fila_.FIC, &error))
        Prompter().MostrarError(error, this);
}

void TFContras::IniciarBusquedaClick() {
    const QString texto = ui->Buscar->currentText();
    // The same threshold as BuscarContras. The pending edit is saved first, so the row being
    // edited is searched with its new values.
    if (texto.toUpper().size() <= 2)
        return;
    GuardarPendiente();
    ui->Resultados->clear();
    // The gauge only jumps from empty to full around the single search call.
    ui->Gauge->setRange(1, qMax(1, int(modelo_.Nodos().size())));
    const QStringList encontrados = BuscarContras(almacen_, texto, ui->DetenerPrimera->isChecked());
    ui->Gauge->setValue(ui->Gauge->maximum());
    ui->Resultados->addItems(encontrados);
    if (!encontrados.isEmpty()) {
        ui->Resultados->setFocus();
        ui->Resultados->setCurrentRow(0);
        // The first hit is shown at once.
        ResultadoClick(encontrados.first());
    }
    ui->Panel->setText(QStringLiteral(" %1 Elementos encontrados.").arg(encontrados.size()));
    try {
        // The text is added to the top of the list only when GuardarBusqueda returns true. A
        // failure is only logged.
        if (almacen_.GuardarBusqueda(texto))
            ui->Buscar->insertItem(0, texto.trimmed());
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando búsqueda de contraseñas."));
    }
}

void TFContras::ResultadoClick(const QString& nombre) {
    // Shows the hit's row without changing the tree's selection. A folder name is ignored.
    const int n = modelo_.Buscar(nombre);
    if (n < 0 || modelo_.EsCarpeta(n))
        return;
    GuardarPendiente();
    try {
        MostrarFila(almacen_.Leer(modelo_.Nodos()[n].ID));
    } catch (const EContrasError& e) {
        LimpiarCampos();
        Prompter().Avisar(e.Mensaje(), this);
    }
    ModoEdicion(false);
}

void TFContras::ActivarInformes() {
    const int n = NodoActual();
    // Exactly one option ends up checked: the folder list when a folder other than the root is
    // selected, the card when an entry with a loaded row is selected, or else every entry.
    const bool carpeta = n > 0 && modelo_.EsCarpeta(n);
    const bool ficha = n > 0 && !modelo_.EsCarpeta(n) && hayFila_;
    ui->RadioFichasCarpeta->setEnabled(carpeta);
    ui->RadioFichaActiva->setEnabled(ficha);
    ui->RadioFichasCarpeta->setChecked(carpeta);
    ui->RadioFichaActiva->setChecked(ficha);
    ui->RadioTodas->setChecked(!carpeta && !ficha);
}

void TFContras::ImprimirClick() {
    // The pending edit is saved first, so the report shows the latest values. The user must
    // confirm, because the report prints passwords in clear.
    GuardarPendiente();
    if (!Prompter().Preguntar(MsgImpresionSinProteccion, false, this))
        return;
    const QString pie = PieInforme + VersionPrograma + LineaCreditos;
    TInformePreparado informe;
    try {
        if (ui->RadioFichaActiva->isChecked() && hayFila_) {
            informe = PrepararFichaContras(fila_, pie);
        } else if (ui->RadioFichasCarpeta->isChecked()) {
            // CarpetaActual (the last folder shown) is both the folder listed and the report's
            // title.
            informe = PrepararListadoContras(almacen_, CarpetaActual, CarpetaActual, pie);
        } else {
            informe = PrepararListadoContras(
                almacen_, QString(), QStringLiteral("Listado General de Contraseñas."), pie);
        }
    } catch (const EContrasError& e) {
        Prompter().Avisar(e.Mensaje(), this);
        return;
    }
    PrevisualizarInforme(informe, this);
}

void TFContras::BotonBarraMenuClick(QObject* sender) {
    // Ignored while note events are off, that is while the editor is being loaded or cleared.
    if (!sender || !EventosNotaActivos || !ui->Notas->isEnabled())
        return;
    TEditorRico& nota = *ui->Notas;
    const auto* boton = qobject_cast<QAbstractButton*>(sender);
    const bool marcado = boton && boton->isChecked();
    using O = TEditorRico::TOrden;
    static const QHash<int, O> ordenes = {{0, O::Copiar},   {1, O::Cortar},    {2, O::Pegar},
                                          {3, O::Negrita},  {4, O::Cursiva},   {5, O::Subrayado},
                                          {11, O::Tachado}, {6, O::Izquierda}, {7, O::Centro},
                                          {8, O::Derecha},  {9, O::Vinetas}};
    // Tags 0 to 9 and 11 map to editor commands, 10 opens the colour dialog, 12 sets the font and
    // 13 sets the size. Any other tag returns without refreshing the buttons.
    const int tag = sender->property("Tag").toInt();
    switch (tag) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
        nota.Ejecutar(ordenes.value(tag), marcado);
        break;
    case 10: {
        const QColor c = QColorDialog::getColor(nota.textColor(), this);
        if (c.isValid())
            nota.PonerColorTexto(c);
        break;
    }
    case 12:
        nota.PonerFuente(ui->Fuentes->currentText());
        break;
    case 13: {
        const QString texto = ui->FuentesSize->currentText().trimmed();
        bool ok = false;
        const int puntos = texto.toInt(&ok);
        EventosNotaActivos = false;
        // A size that is not a number falls back to 10: typing "abc" sets 10 points and shows
        // "10". Note events are off while the combo's text is reset.
        if (!ok)
            ui->FuentesSize->setEditText(QStringLiteral("10"));
        nota.PonerTamano(ok ? puntos : 10);
        EventosNotaActivos = true;
        break;
    }
    default:
        return;
    }
    // After each command, the bar's buttons are refreshed from the format at the cursor.
    NotaSelectionChange();
}

void TFContras::NotaSelectionChange() {
    // Only in edit mode. The flag is put back to its previous value rather than forced on, since
    // this may run while events are already off.
    if (!editando_)
        return;
    const bool eventos = EventosNotaActivos;
    EventosNotaActivos = false;
    const TEditorRico::TEstadoFormato e = ui->Notas->Estado();
    ui->BotonNegrita->setChecked(e.negrita);
    ui->BotonCursiva->setChecked(e.cursiva);
    ui->BotonSubrayado->setChecked(e.subrayado);
    ui->BotonTachado->setChecked(e.tachado);
    // Left is checked whenever neither the centre bit nor the right bit is set.
    ui->BotonIzquierda->setChecked(!(e.alineacion & (Qt::AlignHCenter | Qt::AlignRight)));
    ui->BotonCentrar->setChecked(bool(e.alineacion & Qt::AlignHCenter));
    ui->BotonDerecha->setChecked(bool(e.alineacion & Qt::AlignRight));
    ui->BotonVinetas->setChecked(e.vinetas);
    if (!e.fuente.isEmpty())
        ui->Fuentes->setEditText(e.fuente);
    if (e.tamano > 0)
        ui->FuentesSize->setEditText(QString::number(e.tamano));
    EventosNotaActivos = eventos;
}

void TFContras::done(int r) {
    // An edit still pending when the window closes is kept, as a user expects.
    GuardarPendiente();
    // The password is taken off the clipboard when the window closes, if the clipboard still holds
    // it.
    portapapeles_.Retirar();
    QDialog::done(r);
}
