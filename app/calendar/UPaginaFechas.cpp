/*
 * Shows each special-date list as a read-only grid over TAlmacenFechas rows, with buttons and keys
 * to add, change, delete, export and import, and to report and preview reminders on the lists that
 * have them. TPanelFechas keeps the rows last read in filas_ and rebuilds the grid from them in
 * Cargar. Every change goes through Ejecutar, which logs and reports a failure and then reloads.
 * The armado_ flag is set by a click, double click or key on a row and cleared by each reload and
 * by Borrar and Modificar, so those two act only on a row just picked. TPaginaFechas builds one
 * panel per list value from 0 to Caducas, places them in the notebook's layouts and ties the big
 * buttons to MostrarPagina.
 */
#include "UPaginaFechas.h"
#include "ui_UPaginaFechas.h"

#include "Constantes.h"
#include "DisposicionFlujo.h"
#include "FechasCSV.h"
#include "UBaseDatos.h"
#include "UEditarFechas.h"
#include "UFechasAviso.h"
#include "UFechasInformes.h"
#include "prompter.h"
#include "vdrfichero.h"
#include "vdrlog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace {

// The same filter serves the export save dialog and the import open dialog.
const QString FiltroCSV = QStringLiteral("Archivos *.CSV (*.csv)");

// Gives the name suffix of a panel's controls. The two holiday lists get short fixed words; any
// other list uses the name NombreTablaFechas gives its table.
QString Sufijo(TListaFechas lista) {
    switch (lista) {
    case TListaFechas::Fijos:
        return QStringLiteral("Fijos");
    case TListaFechas::Variables:
        return QStringLiteral("Variables");
    default:
        break;
    }
    return NombreTablaFechas(lista);
}

bool ConAvisos(TListaFechas lista) {
    // Only the two holiday lists go without reminders. Every other list gets the report and
    // preview buttons.
    return lista != TListaFechas::Fijos && lista != TListaFechas::Variables;
}

// What the delete question calls a row of the list; empty: deleted without asking.
QString NombreFila(TListaFechas lista) {
    switch (lista) {
    case TListaFechas::Aniversarios:
        return QStringLiteral("el aniversario");
    case TListaFechas::Cumple:
        return QStringLiteral("el cumpleaños");
    case TListaFechas::Caducas:
        return QStringLiteral("el vencimiento");
    default:
        break;
    }
    return {};
}

// A fixed holiday shows day and month as a Spanish reader writes them.
QString TextoFecha(TListaFechas lista, const TFilaFecha& f) {
    // A fixed holiday keeps month and day in Texto as "mm/dd" (Editar writes it so), and this
    // swaps them: "03/25" shows as "25/03". Other lists show the stored date, or nothing when it
    // is not valid.
    if (lista == TListaFechas::Fijos)
        return f.Texto.mid(3, 2) + u'/' + f.Texto.left(2);
    return f.Valida ? FormatoFecha(f.Fecha) : QString();
}

} // namespace

// ---- one list

TPanelFechas::TPanelFechas(TVDBDatabase& bd, TListaFechas lista, QWidget* padre)
    : QWidget(padre), bd_(bd), almacen_(bd), lista_(lista), Rejilla_(new QTableWidget(this)) {
    // The suffix names both the panel and its grid, so the fixed holidays give "PanelFijos" and
    // "RejillaFijos".
    const QString sufijo = Sufijo(lista);
    setObjectName(QStringLiteral("Panel") + sufijo);
    Rejilla_->setObjectName(QStringLiteral("Rejilla") + sufijo);
    // The birthdays list calls its second column Nombre and adds a third for the e-mail. Cargar
    // fills column 2 only for that list.
    QStringList columnas{QStringLiteral("Fecha"), lista == TListaFechas::Cumple
                                                      ? QStringLiteral("Nombre")
                                                      : QStringLiteral("Descripción")};
    if (lista == TListaFechas::Cumple)
        columnas << QStringLiteral("Correo electrónico");
    Rejilla_->setColumnCount(int(columnas.size()));
    Rejilla_->setHorizontalHeaderLabels(columnas);
    // The grid is never edited in place; rows change only through the edit dialog, and one whole
    // row is selected at a time.
    Rejilla_->horizontalHeader()->setStretchLastSection(true);
    Rejilla_->verticalHeader()->hide();
    Rejilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rejilla_->setSelectionMode(QAbstractItemView::SingleSelection);
    Rejilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicking a header sorts by that column (0 date, 1 description, any other the e-mail) and
    // reads the rows again from the store in that order.
    connect(Rejilla_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        orden_ = c == 0 ? TOrdenFechas::Fecha : c == 1 ? TOrdenFechas::Descri : TOrdenFechas::Email;
        Cargar();
    });
    // A single click only arms the next Borrar or Modificar; it acts on nothing by itself.
    connect(Rejilla_, &QTableWidget::cellClicked, this, [this] { armado_ = true; });
    // A double click arms and opens the row in the edit dialog at once.
    connect(Rejilla_, &QTableWidget::cellDoubleClicked, this, [this] {
        armado_ = true;
        BtnModificarClick();
    });
    // The keyboard acts on the current row as a click on it would.
    const auto tecla = [this](const QKeySequence& k, void (TPanelFechas::*m)()) {
        new QShortcut(
            k, Rejilla_, this,
            [this, m] {
                if (Rejilla_->currentRow() < 0)
                    return;
                armado_ = true;
                (this->*m)();
            },
            Qt::WidgetShortcut);
    };
    // Delete goes through BorrarConTecla, so the question is asked on every list. Return and the
    // keypad's Enter both open the row for changing.
    tecla(QKeySequence::Delete, &TPanelFechas::BorrarConTecla);
    tecla(QKeySequence(Qt::Key_Return), &TPanelFechas::BtnModificarClick);
    tecla(QKeySequence(Qt::Key_Enter), &TPanelFechas::BtnModificarClick);

    // The buttons wrap on a narrow screen instead of widening the window.
    auto* botones = new TDisposicionFlujo;
    // Each button is named after its action plus the list suffix, so BtnAnadir on the fixed
    // holidays becomes BtnAnadirFijos, and its click calls the member given.
    auto conectar = [&](const QString& nombre, const QString& texto, void (TPanelFechas::*m)()) {
        QPushButton* b = Boton(nombre + sufijo, texto);
        connect(b, &QPushButton::clicked, this, m);
        botones->addWidget(b);
    };
    conectar(QStringLiteral("BtnAnadir"), QStringLiteral("Añadir."), &TPanelFechas::BtnAnadirClick);
    conectar(QStringLiteral("BtnBorrar"), QStringLiteral("Borrar."), &TPanelFechas::BtnBorrarClick);
    conectar(QStringLiteral("BtnModificar"), QStringLiteral("Modificar."),
             &TPanelFechas::BtnModificarClick);
    conectar(QStringLiteral("BtnExportar"), QStringLiteral("Exportar."),
             &TPanelFechas::BtnExportarClick);
    conectar(QStringLiteral("BtnImportar"), QStringLiteral("Importar."),
             &TPanelFechas::BtnImportarClick);
    if (ConAvisos(lista)) {
        conectar(QStringLiteral("BtnInformes"), QStringLiteral("Informes."),
                 &TPanelFechas::BtnInformesClick);
        conectar(QStringLiteral("BtnPrevisualizar"),
                 QStringLiteral("Previsualizar ventana de avisos."),
                 &TPanelFechas::BtnPrevisualizarClick);
    }
    // The grid sits on top with the flowing buttons below it, and there are no outer margins.
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(Rejilla_);
    disposicion->addLayout(botones);
    // The first fill happens at construction, so a new panel shows its rows at once.
    Cargar();
}

QPushButton* TPanelFechas::Boton(const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    // Not auto-default, so none of these buttons becomes the default button of a dialog that hosts
    // the page and gets pressed by Return.
    b->setAutoDefault(false);
    return b;
}

// Reads the rows again in the current order. A read failure is logged and leaves an empty grid
// rather than old rows. Grid row i always shows filas_[i], which Elegida relies on.
void TPanelFechas::Cargar() {
    try {
        filas_ = almacen_.Filas(lista_, orden_);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando fechas señaladas."));
        filas_.clear();
    }
    Rejilla_->setRowCount(int(filas_.size()));
    for (int i = 0; i < filas_.size(); ++i) {
        const TFilaFecha& f = filas_[i];
        Rejilla_->setItem(i, 0, new QTableWidgetItem(TextoFecha(lista_, f)));
        Rejilla_->setItem(i, 1, new QTableWidgetItem(f.Descri));
        if (lista_ == TListaFechas::Cumple)
            Rejilla_->setItem(i, 2, new QTableWidgetItem(f.Email));
    }
    // Each reload disarms, so a row chosen before the rows changed can never be acted on
    // afterwards.
    armado_ = false;
}

// Returns false when accion throws. The grid reloads in both cases, so after a failed save it
// shows what the store holds.
template <class F> bool TPanelFechas::Ejecutar(const QString& contexto, F&& accion) {
    bool ok = true;
    try {
        accion();
    } catch (const std::exception& e) {
        Registrar(e, contexto);
        Prompter().MostrarError(MsgFalloFechas, this);
        ok = false;
    }
    Cargar();
    return ok;
}

// Returns null unless the panel is armed and the current row lies inside filas_. The pointer
// points into filas_, which the next Cargar replaces, so callers copy the row before anything
// reloads.
const TFilaFecha* TPanelFechas::Elegida() const {
    const int fila = Rejilla_->currentRow();
    if (!armado_ || fila < 0 || fila >= filas_.size())
        return nullptr;
    return &filas_[fila];
}

// Opens the edit dialog on a row, or on an empty entry dated Hoy with ID 0 when fila is null.
void TPanelFechas::Editar(const TFilaFecha* fila) {
    TDateTime fecha = DateOf(Hoy);
    if (fila && lista_ == TListaFechas::Fijos) {
        // The stored month and day in this year (a 29 February in a year without one: 2000).
        const int mes = fila->Texto.left(2).toInt(), dia = fila->Texto.mid(3, 2).toInt();
        if (!TryEncodeDate(YearOf(Hoy), mes, dia, fecha))
            TryEncodeDate(2000, mes, dia, fecha);
    } else if (fila && fila->Valida) {
        fecha = fila->Fecha;
    }
    // The fourth argument is true only for the birthdays list.
    TEditarFechas dialogo(fecha, fila ? fila->Descri : QString(), fila ? fila->Email : QString(),
                          lista_ == TListaFechas::Cumple, this);
    // Written as the dialog accepts, so an entry accepted at the session's end is written
    // before the database closes.
    const qint64 id = fila ? fila->ID : 0;
    dialogo.Grabar = [&] {
        TFilaFecha nueva;
        nueva.ID = id;
        nueva.Fecha = dialogo.Resultado();
        nueva.Descri = dialogo.Desc();
        nueva.Email = dialogo.Email();
        // Texto is derived from the chosen date for every list; a date of 25 March gives "03/25",
        // the form that TextoFecha and Editar read back for fixed holidays.
        nueva.Texto = FormatDateTime(QStringLiteral("mm/dd"), nueva.Fecha);
        // The save runs inside Ejecutar, so a failure is reported and the grid reloads while the
        // dialog is still open.
        Ejecutar(QStringLiteral("Grabando fecha señalada."),
                 [&] { almacen_.Guardar(lista_, nueva); });
    };
    dialogo.exec();
}

void TPanelFechas::BtnAnadirClick() {
    Editar(nullptr);
}

void TPanelFechas::BtnModificarClick() {
    const TFilaFecha* fila = Elegida();
    // Disarmed at once, so pressing the button again needs a fresh pick of a row.
    armado_ = false;
    if (!fila)
        return;
    // The copy outlives the reload that the dialog's save triggers, which replaces filas_ and
    // would leave fila dangling.
    const TFilaFecha copia = *fila;
    Editar(&copia);
}

void TPanelFechas::BtnBorrarClick() {
    Borrar(false);
}

void TPanelFechas::BorrarConTecla() {
    Borrar(true);
}

// conTecla is true for the Delete key and false for the button; it decides whether a holiday asks
// first.
void TPanelFechas::Borrar(bool conTecla) {
    const TFilaFecha* fila = Elegida();
    armado_ = false;
    if (!fila)
        return;
    // Copied because Ejecutar reloads filas_ before the deletion's captured values would otherwise
    // be read.
    const TFilaFecha copia = *fila;
    QString nombre = NombreFila(lista_);
    // A key is pressed by mistake more easily than a button: a holiday is asked about too.
    if (nombre.isEmpty() && conTecla)
        nombre = QStringLiteral("el festivo");
    // The question names the kind of row and gives its description on a second line. Any answer
    // other than yes keeps the row.
    if (!nombre.isEmpty() &&
        !Prompter().Preguntar(
            QStringLiteral("¿Desea borrar ") + nombre + u'\n' + copia.Descri + u'?', false, this))
        return;
    // The row is deleted by its ID, and the grid reloads afterwards.
    Ejecutar(QStringLiteral("Borrando fecha señalada."),
             [&] { almacen_.Borrar(lista_, copia.ID); });
}

// An empty path means the save dialog was cancelled. The rows go out as CSV through
// GuardarFicheroAtomico. A false return is logged with its error text and an exception with its
// own message, and both end in the same message to the user.
void TPanelFechas::BtnExportarClick() {
    const QString ruta =
        Prompter().FicheroGuardar(QStringLiteral("Guardar Fichero"), QString(), FiltroCSV, this);
    if (ruta.isEmpty())
        return;
    const QString contexto = QStringLiteral("Exportando fechas señaladas.");
    QString error;
    try {
        if (GuardarFicheroAtomico(ruta, FicheroCSV(almacen_.Exportar(lista_)), &error))
            return;
        Registrar(contexto, error);
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
    Prompter().MostrarError(QStringLiteral("No se ha podido guardar el fichero."), this);
}

// Reads the whole file into CSV records before touching the store. The import summary is shown
// only when Importar does not throw, and the grid reloads either way.
void TPanelFechas::BtnImportarClick() {
    const QString ruta =
        Prompter().FicheroAbrir(QStringLiteral("Abrir Fichero"), QString(), FiltroCSV, this);
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    // A file that cannot be opened is reported at once, and the store is not touched.
    if (!f.open(QIODevice::ReadOnly)) {
        Prompter().MostrarError(QStringLiteral("No se ha podido leer el fichero."), this);
        return;
    }
    const QList<TRegistroCSV> registros = RegistrosFicheroCSV(f.readAll());
    TResumenImportacion resumen;
    if (Ejecutar(QStringLiteral("Importando fechas señaladas."),
                 [&] { resumen = almacen_.Importar(lista_, registros); }))
        Prompter().Informar(resumen.Texto(), this);
}

void TPanelFechas::BtnInformesClick() {
    // The report dialog works from this panel's store, list and Hoy.
    TFFechasInformes dialogo(almacen_, lista_, Hoy, this);
    dialogo.exec();
}

void TPanelFechas::BtnPrevisualizarClick() {
    // The reminder kind follows the list: birthdays and expiries map to their own kind, and any
    // other list previews anniversaries.
    const TTipoAviso tipo = lista_ == TListaFechas::Cumple    ? TTipoAviso::Cumple
                            : lista_ == TListaFechas::Caducas ? TTipoAviso::Caducas
                                                              : TTipoAviso::Aniversarios;
    bool hay = false;
    try {
        TFFechasAviso ventana(bd_, this);
        // The preview is silent and uses the panel's Hoy as the current day.
        ventana.SonidoActivo = false;
        ventana.Hoy = Hoy;
        // The window is shown only when Comprobar finds reminders. If there are none, or the check
        // throws, the no-reminder message appears instead.
        hay = ventana.Comprobar(tipo);
        if (hay)
            ventana.exec();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Previsualizando ventana de avisos."));
    }
    if (!hay)
        Prompter().Informar(MsgSinAvisos, this);
    Cargar();
}

// ---- the page

TPaginaFechas::TPaginaFechas(TVDBDatabase& bd, QWidget* padre)
    : QWidget(padre), ui(std::make_unique<Ui::TPaginaFechas>()) {
    ui->setupUi(this);
    // One panel per list value, in enum order, so paneles_[i] is the panel of TListaFechas(i),
    // which Panel relies on.
    for (int l = 0; l <= int(TListaFechas::Caducas); ++l)
        paneles_ << new TPanelFechas(bd, TListaFechas(l), this);
    // The holidays tab stacks the fixed and variable lists, each under its own label. The other
    // tabs hold one panel each.
    ui->DisposicionFestivos->addWidget(new QLabel(QStringLiteral("Festivos fijos"), this));
    ui->DisposicionFestivos->addWidget(paneles_[0]);
    ui->DisposicionFestivos->addWidget(new QLabel(QStringLiteral("Festivos variables"), this));
    ui->DisposicionFestivos->addWidget(paneles_[1]);
    ui->DisposicionAniversarios->addWidget(paneles_[2]);
    ui->DisposicionCumpleanos->addWidget(paneles_[3]);
    ui->DisposicionCaducidad->addWidget(paneles_[4]);
    const QList<QToolButton*> botones = BotonesGrandes();
    // The big buttons get tags 20 to 23 in order, and each one shows the sub-page of its index.
    for (int i = 0; i < botones.size(); ++i) {
        botones[i]->setProperty("Tag", 20 + i);
        connect(botones[i], &QToolButton::clicked, this, [this, i] { MostrarPagina(i); });
    }
    MostrarPagina(0);
}

TPaginaFechas::~TPaginaFechas() = default;

QList<QToolButton*> TPaginaFechas::BotonesGrandes() const {
    return {ui->BotonFestivos, ui->BotonAniversarios, ui->BotonCumpleanos, ui->BotonCaducidad};
}

void TPaginaFechas::MostrarPagina(int pagina) {
    // Out-of-range pages are clamped, so 7 shows expiries and -1 shows holidays, and
    // botones[pagina] stays in range.
    pagina = std::clamp(pagina, 0, 3);
    ui->NB->setCurrentIndex(pagina);
    const QList<QToolButton*> botones = BotonesGrandes();
    botones[pagina]->setChecked(true);
}

TPanelFechas* TPaginaFechas::Panel(TListaFechas lista) const {
    // Returns null for a list with no panel, since value() gives a default for an out-of-range
    // index.
    return paneles_.value(int(lista));
}

void BorrarCaducasVencidas(TVDBDatabase& bd) {
    // Does nothing unless the user's settings ask for it. A failure is only logged, so opening the
    // page goes on.
    if (!ConfigUsuario.TXCaducas.Eliminar)
        return;
    try {
        // Deletes expiry rows using today's date.
        TAlmacenFechas(bd).BorrarCaducadas(Date());
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Borrando caducidades vencidas."));
    }
}

void AbrirFechasEspeciales(QWidget* padre, TVDBDatabase& bd, int subPagina) {
    // The deletion runs before the page reads its rows, so the expiries list opens without them.
    BorrarCaducasVencidas(bd);
    QDialog ventana(padre);
    ventana.setObjectName(QStringLiteral("FFechas"));
    ventana.setWindowTitle(QStringLiteral("Fechas Señaladas"));
    auto* disposicion = new QVBoxLayout(&ventana);
    auto* pagina = new TPaginaFechas(bd, &ventana);
    disposicion->addWidget(pagina);
    pagina->MostrarPagina(subPagina);
    // The dialog takes the parent's size when there is a parent. The page is parented to the
    // dialog and is destroyed with it when exec returns.
    if (padre)
        ventana.resize(padre->size());
    ventana.exec();
}
