/*
 * Runs the accounting window, which has two pages. On the accounts page, accounts of seven kinds
 * are listed, created, edited, duplicated and deleted. On the entries page, income, payments and
 * transfers are booked against an origin account and shown in one of three grids. All reading and
 * writing goes through almacen_, built on the user database bdus_; bca_ is used only for card
 * names and bank names. Handlers that touch the store run through Ejecutar, which turns exceptions
 * into messages. The flag ocupado_ is set while widgets are being filled, and resize and
 * list-change handlers do nothing until it is cleared.
 */
#include "UContabilidad.h"

#include "Constantes.h"
#include "DisposicionFlujo.h"
#include "EditFecha.h"
#include "UBaseDatos.h"
#include "UCalculoPrestamos.h"
#include "UMenuPrincipal.h"
#include "USumadora.h"
#include "UZentilo.h"
#include "conducta.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UContabilidad.h"
#include "vdrlog.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollBar>

const QString MsgParticipacionesNoValidas =
    QStringLiteral("El número de participaciones no es válido.\r\n\nEscriba solo cifras, con la "
                   "coma decimal si hace falta (por ejemplo 12,5).");
const QString MsgImporteNoValido =
    QStringLiteral("El importe no es válido.\r\n\nEscriba solo cifras, con la coma decimal si "
                   "hace falta (por ejemplo 1.234,56).");

namespace {

// Tags of the entries menu: per kind the three items, funds and plans with their own.
struct TOpcionApunte {
    int Tag;
    const char* Texto;
};
struct TMenuApuntes {
    int Tipo; // index of the kind
    QList<TOpcionApunte> Opciones;
};
// OpcMenuApuntesClick takes the kind as (tag - 1) / 3. So funds (index 3) use tags 10 and 11,
// plans (index 4) use 13 to 15, and 12 is never used.
const TMenuApuntes MenusApuntes[] = {
    {0, {{1, "&Ingresos"}, {2, "&Pagos"}, {3, "&Transferencias"}}},
    {1, {{4, "&Ingresos"}, {5, "&Pagos"}, {6, "&Transferencias"}}},
    {2, {{7, "&Ingresos"}, {8, "&Pagos"}, {9, "&Transferencias"}}},
    {3, {{10, "&Compras"}, {11, "&Ventas"}}},
    {4, {{13, "&Aportación"}, {14, "&Retirada"}, {15, "&Intereses"}}},
};

// Index i here and in NombresOpcCuentas gives tag i + 1 in OpcCuentas; tags 6 and 7 are the
// concept kinds.
const char* const MenusCuentas[NumTiposCuenta] = {"&Bancos",
                                                  "&Efectivo",
                                                  "&Tarjetas",
                                                  "&Fondos de Inversión",
                                                  "&Planes de Pensiones",
                                                  "&Ingresos (conceptos)",
                                                  "&Gastos (conceptos)"};
const char* const NombresOpcCuentas[NumTiposCuenta] = {
    "OpcBancos", "OpcEfectivo", "OpcTarjetas", "OpcFondos", "OpcPlanes", "OpcCobros", "OpcGastos"};

// An amount typed in a currency edit; empty counts as 0. Decimals past the fourth are rounded
// away (halves away from zero), as the currency type keeps four.
bool LeerImporte(const QString& texto, Money& importe) {
    // Empty text reads as zero. For "1,23456", "1,2345" is read and the fifth decimal 6 rounds it
    // to 1,2346. For "-1,23455" the added unit is negative, giving -1,2346. Any non-digit past the
    // fourth decimal makes the whole text invalid.
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        importe = Money();
        return true;
    }
    const qsizetype coma = t.indexOf(QLatin1Char(','));
    if (coma < 0 || t.size() - coma - 1 <= 4)
        return Money::Leer(t, importe);
    const QString resto = t.mid(coma + 5);
    for (const QChar c : resto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    if (!Money::Leer(t.left(coma + 5), importe))
        return false;
    if (resto.at(0) >= QLatin1Char('5'))
        importe += Money::DesdeDiezmilesimas(t.startsWith(QLatin1Char('-')) ? -1 : 1);
    return true;
}

} // namespace

// Menus are built before FormCreate, because ModoEdicionCuenta, which FormCreate calls, enables
// and disables MenuConta.
TFContabilidad::TFContabilidad(TVDBDatabase& bdus, TVDBDatabase* bca, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFContabilidad>()), bdus_(bdus), bca_(bca),
      almacen_(bdus) {
    ui->setupUi(this);
    // Tool bars wrap on a narrow screen instead of widening the window.
    EnvolverFila(ui->BarraApuntes);
    EnvolverFila(ui->BarraCuentas);
    // The entry's account, kind and destination groups too: side by side they need 850 px.
    EnvolverFila(ui->DispoCuentasApunte);
    CrearMenus();
    Conectar();
    FormCreate();
}

TFContabilidad::~TFContabilidad() = default;

void TFContabilidad::CrearMenus() {
    // The bar is placed through the dialog's layout, so setupUi must have given the dialog one.
    MenuConta = new QMenuBar(this);
    MenuConta->setObjectName(QStringLiteral("MenuConta"));
    layout()->setMenuBar(MenuConta);
    // Adds a named item to a menu and connects it to its handler.
    const auto accion = [this](QMenu* menu, const QString& nombre, const QString& texto,
                               std::function<void()> f) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, std::move(f));
        return a;
    };
    QMenu* cuentas = MenuConta->addMenu(QStringLiteral(" &Cuentas "));
    // Account items call OpcCuentas with tags 1 to NumTiposCuenta.
    for (int i = 0; i < NumTiposCuenta; ++i)
        accion(cuentas, QLatin1String(NombresOpcCuentas[i]), QString::fromUtf8(MenusCuentas[i]),
               [this, i] { OpcCuentas(i + 1); });
    QMenu* apuntes = MenuConta->addMenu(QStringLiteral(" &Apuntes "));
    for (const TMenuApuntes& m : MenusApuntes) {
        QMenu* sub = apuntes->addMenu(QString::fromUtf8(TiposCuenta[m.Tipo].Lista));
        // Each item is named "OpcApuntes" plus its tag, and passes the tag to OpcMenuApuntesClick.
        for (const TOpcionApunte& o : m.Opciones)
            accion(sub, QStringLiteral("OpcApuntes%1").arg(o.Tag), QString::fromUtf8(o.Texto),
                   [this, tag = o.Tag] { OpcMenuApuntesClick(tag); });
    }
    QAction* situacion = MenuConta->addAction(QStringLiteral(" &Situación "));
    situacion->setObjectName(QStringLiteral("MenuSituacion"));
    connect(situacion, &QAction::triggered, this, [this] { BotonSituacionClick(); });
    // The report and chart menus: item name, text and handler.
    struct TOpcionMenu {
        const char* Nombre;
        const char* Texto;
        void (TFContabilidad::*Manejador)();
    };
    // Report and chart items call their member handler through a pointer captured by value.
    const auto menu = [&](const QString& titulo, const QList<TOpcionMenu>& opciones) {
        QMenu* m = MenuConta->addMenu(titulo);
        for (const TOpcionMenu& o : opciones)
            accion(m, QLatin1String(o.Nombre), QString::fromUtf8(o.Texto),
                   [this, f = o.Manejador] { (this->*f)(); });
    };
    menu(QStringLiteral(" &Informes "),
         {{"InformeCuentas1", "&Cuentas", &TFContabilidad::btnCuentaInformesClick},
          {"Movimientos1", "&Movimientos", &TFContabilidad::Movimientos1Click},
          {"OpcSituacion", "&Situación", &TFContabilidad::OpcSituacionClick},
          {"Grficos2", "&I - G", &TFContabilidad::Grficos2Click},
          {"Ingresos4", "I&ngresos", &TFContabilidad::Ingresos4Click},
          {"Gastos2", "&Gastos", &TFContabilidad::Gastos2Click}});
    menu(QStringLiteral(" &Gráficos "),
         {{"IG1", "&I - G", &TFContabilidad::bsSkinSpeedButton3Click},
          {"Ingresos1", "I&ngresos", &TFContabilidad::Ingresos1Click},
          {"Gastos1", "&Gastos", &TFContabilidad::Gastos1Click}});
    QMenu* herramientas = MenuConta->addMenu(QStringLiteral(" &Herramientas "));
    accion(herramientas, QStringLiteral("Sumadora1"), QStringLiteral("&Sumadora"),
           [this] { AbrirSumadora(this); });
    accion(herramientas, QStringLiteral("Clculodeprstamos1"),
           QStringLiteral("&Cálculo de préstamos"), [this] { AbrirCalculoPrestamos(this); });
    QMenu* ayuda = MenuConta->addMenu(QStringLiteral(" A&yuda "));
    accion(ayuda, QStringLiteral("Ayuda1"), QStringLiteral("Ayuda"),
           [] { MostrarAyuda(QStringLiteral("Contabilidad.Descripcion.htm")); });
    AbrirConF10(MenuConta);
}

void TFContabilidad::Conectar() {
    Ui::TFContabilidad& u = *ui;
    // Both toolbar buttons open the first kind: tag 1 on the accounts page and on the entries
    // page.
    connect(u.BotonCuentas, &QToolButton::clicked, this, [this] { OpcCuentas(1); });
    connect(u.BotonApuntes, &QToolButton::clicked, this, [this] { OpcMenuApuntesClick(1); });
    ConectarGraficos();
    connect(u.ListaBancos, &QComboBox::currentIndexChanged, this, [this] { ListaBancosChange(); });
    connect(u.ListaCuentas, &QListWidget::itemClicked, this,
            [this] { ListaCuentasListBoxClick(); });
    connect(u.NombreCuenta, &QLineEdit::textChanged, this, [this] { NombreCuentaChange(); });
    connect(u.SubcuentaCuenta, &QLineEdit::textChanged, this, [this] { NombreCuentaChange(); });
    connect(u.CodigoBanco, &QLineEdit::editingFinished, this, [this] { CodigoBancoExit(); });
    connect(u.BotonCuentaCrear, &QPushButton::clicked, this, [this] { BotonCuentaCrearClick(); });
    connect(u.BotonCuentaEditar, &QPushButton::clicked, this, [this] { BotonCuentaEditarClick(); });
    connect(u.BotonCuentaCancelar, &QPushButton::clicked, this,
            [this] { BotonCuentaCancelarClick(); });
    connect(u.BotonCuentaAceptar, &QPushButton::clicked, this,
            [this] { BotonCuentaAceptarClick(); });
    connect(u.BotonCuentaBorrar, &QPushButton::clicked, this, [this] { BotonCuentaBorrarClick(); });
    connect(u.BotonCuentaDuplicar, &QPushButton::clicked, this,
            [this] { BotonCuentaDuplicarClick(); });
    connect(u.btnCuentaAyuda, &QPushButton::clicked, this,
            [] { MostrarAyuda(QStringLiteral("Contabilidad.Cuentas.htm")); });

    connect(u.ListaTipoCuentasOrigen, &QComboBox::activated, this,
            [this] { ListaTipoCuentasOrigenClick(); });
    connect(u.ListaCuentasOrigen, &QComboBox::activated, this,
            [this] { ListaCuentasOrigenClick(); });
    // Changing the entry kind rebuilds the concept list and reloads the grid through
    // ListaCuentasOrigenClick.
    for (QRadioButton* r : {u.ApunteIngreso, u.ApuntePago, u.ApunteTransferencia})
        connect(r, &QRadioButton::clicked, this, [this] { ListaCuentasOrigenClick(); });
    connect(u.ListaTipoCuentasDestino, &QComboBox::activated, this,
            [this] { ListaTipoCuentasDestinoClick(); });
    connect(u.ListaCuentasDestino, &QComboBox::activated, this,
            [this] { ListaCuentasDestinoClick(); });
    connect(u.BotonApuntesCrear, &QPushButton::clicked, this, [this] { BotonApuntesCrearClick(); });
    connect(u.BotonApuntesCancelar, &QPushButton::clicked, this,
            [this] { BotonApuntesCancelarClick(); });
    connect(u.BotonApuntesAceptar, &QPushButton::clicked, this,
            [this] { BotonApuntesAceptarClick(); });
    connect(u.BotonApuntesBorrar, &QPushButton::clicked, this,
            [this] { BotonApuntesBorrarClick(); });
    connect(u.bsSkinSpeedButton9, &QPushButton::clicked, this,
            [] { MostrarAyuda(QStringLiteral("Contabilidad.Apuntes.htm")); });

    // Each grid gets a TModeloApuntes owned by the window; ModeloOrigen depends on this when it
    // casts a grid's model.
    u.GridApuntes->setModel(&modeloMovimientos_);
    u.GridFondoApuntes->setModel(&modeloFondos_);
    u.GridPlanesApuntes->setModel(&modeloPlanes_);
    for (QTableView* g : {u.GridApuntes, u.GridFondoApuntes, u.GridPlanesApuntes}) {
        g->verticalHeader()->hide();
        g->setWordWrap(false);
        // The filter sees each viewport's resizes, so column widths follow the grids as well as
        // the window.
        g->viewport()->installEventFilter(this);
    }
    // Both a click and a change of current row re-evaluate whether the entry can be deleted.
    connect(u.GridApuntes, &QTableView::clicked, this, [this] { GridApuntesCellClick(); });
    connect(u.GridApuntes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { GridApuntesCellClick(); });
}

void TFContabilidad::FormCreate() {
    // ocupado_ stays set to the end, so resize and list-change handlers fired while filling the
    // widgets do nothing.
    ocupado_ = true;
    setObjectName(QStringLiteral("FContabilidad"));
    AplicarSkin(this);
    ui->BotonMovimientos->hide();
    ui->pnlInformeMovimientos->hide();
    CargarImagenes();
    // The tables the window works on; a missing one is logged and the window opens anyway.
    try {
        // All seven tables share one try: the first table that throws is logged, and the tables
        // after it are not opened.
        for (const char* t : {"CONTABancos", "CONTATarjetas", "CONTAFondos", "CONTAPlanes",
                              "CONTACuentas", "CONTAMovimientos", "CONTAApuntesTarjetas"})
            bdus_.Tabla(QLatin1String(t));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo tablas en Contabilidad."));
    }
    for (QDateEdit* f : {ui->FechaApunte, ui->FechaInicialPlan})
        f->setMinimumDate(QDate(1900, 1, 1));
    // What fell due since the window was last open.
    try {
        // Each automatic step has its own try, so a failure in one still lets the other run. Both
        // steps run before any list is filled.
        almacen_.ApuntarCuotasPlanes();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Contabilizando apuntes automáticos de Planes de "
                                    "Pensiones."));
    }
    try {
        almacen_.LiquidarCargosTarjeta();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Contabilizando pagos de tarjetas."));
    }
    ui->Notebook->setCurrentWidget(ui->Principal);
    LimpiarCuenta();
    ModoEdicionCuenta(false);
    LimpiarApunte();
    ModoEdicionApunte(false);
    ui->BotonApuntesBorrar->setEnabled(false);
    // These buttons stay disabled until an account is picked in the list.
    for (QPushButton* b : {ui->BotonCuentaEditar, ui->BotonCuentaBorrar, ui->BotonCuentaDuplicar})
        b->setEnabled(false);
    ocupado_ = false;
}

void TFContabilidad::CargarImagenes() {
    TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
    if (vdrg.Cargada()) {
        try {
            // Each block has its own try, so an image that fails to load leaves only its own
            // widgets without a picture.
            const int iconos[] = {11224, 11124, 13924, 10424};
            QToolButton* botones[] = {ui->BotonApuntes, ui->BotonGraficos, ui->BotonSituacion,
                                      ui->BotonCuentas};
            for (int i = 0; i < 4; ++i) {
                botones[i]->setIcon(QIcon(QPixmap::fromImage(vdrg.PNG(iconos[i]))));
                botones[i]->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando imágenes en Contabilidad 24."));
        }
        try {
            const int iconos[] = {14016, 14316, 14616, 14216, 16616, 14416, 14516};
            for (int i = 0; i < NumTiposCuenta; ++i) {
                const QIcon icono(QPixmap::fromImage(vdrg.PNG(iconos[i])));
                ui->ListaBancos->setItemIcon(i, icono);
                // Only the first five kinds are in the entry kind combos; all seven are in
                // ListaBancos.
                if (i < 5) {
                    ui->ListaTipoCuentasOrigen->setItemIcon(i, icono);
                    ui->ListaTipoCuentasDestino->setItemIcon(i, icono);
                }
            }
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando imágenes en Contabilidad 16 Cuentas."));
        }
        try {
            const QPixmap info = QPixmap::fromImage(vdrg.PNG(11016));
            ui->ImagenInfoCuentaOrigen->setPixmap(info);
            ui->ImagenInfoCuentaDestino->setPixmap(info);
        } catch (const std::exception&) {
        }
    }
    TBibliotecaRecursos zentilo(QStringLiteral("Zentilo.rcc"));
    if (zentilo.Cargada())
        try {
            ui->FondoImagen->setPixmap(QPixmap::fromImage(zentilo.PNG(403)));
        } catch (const std::exception&) {
        }
}

void TFContabilidad::NoDisponible() {
    Prompter().Informar(MsgModuloNoDisponible, this);
}

// Returns true only when accion ran without throwing. EContabilidad carries a user message and is
// shown as a warning without logging. Any other std::exception is logged and shown with the
// context. Exceptions not derived from std::exception are not caught.
bool TFContabilidad::Ejecutar(const QString& contexto, const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const EContabilidad& e) {
        Prompter().Avisar(e.Mensaje, this);
    } catch (const std::exception& e) {
        Registrar(e, contexto);
        Prompter().MostrarError(contexto + QStringLiteral("\r\n\n") + QString::fromUtf8(e.what()),
                                this);
    }
    return false;
}

void TFContabilidad::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (!ocupado_)
        AjustarColumnas();
}

bool TFContabilidad::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::Resize && !ocupado_)
        AjustarColumnas();
    // The event is passed on and never consumed.
    return QDialog::eventFilter(objeto, e);
}

// Dates and amounts get the width of their longest text; the rest of each grid's width goes
// equally to its text columns.
void TFContabilidad::AjustarColumnas() {
    // Column 0 gets the width of a date and every other fixed column that of a long amount, each
    // plus 16 px. Elastic columns share the rest: with an 800 px viewport, 300 px fixed and two
    // elastic columns, each gets (800 - 300 - 5) / 2 = 247 px, never less than 10.
    const std::pair<QTableView*, TModeloApuntes*> grids[] = {
        {ui->GridApuntes, &modeloMovimientos_},
        {ui->GridFondoApuntes, &modeloFondos_},
        {ui->GridPlanesApuntes, &modeloPlanes_}};
    for (const auto& [grid, modelo] : grids) {
        const QList<int> elasticas = modelo->ColumnasElasticas();
        const QFontMetrics fm(grid->font());
        int fijas = 0;
        for (int c = 0; c < modelo->columnCount(); ++c) {
            if (elasticas.contains(c))
                continue;
            const int ancho = fm.horizontalAdvance(c == 0 ? QStringLiteral("00/00/0000")
                                                          : QStringLiteral("-99.999.999,99")) +
                              16;
            grid->setColumnWidth(c, ancho);
            fijas += ancho;
        }
        if (elasticas.isEmpty())
            continue;
        const int parte = (grid->viewport()->width() - fijas - 5) / int(elasticas.size());
        for (int c : elasticas)
            grid->setColumnWidth(c, std::max(10, parte));
    }
}

// ---- Accounts page ----

QString TFContabilidad::TipoSeleccionado() const {
    return CodigoTipo(ui->ListaBancos->currentIndex());
}

void TFContabilidad::LlenarEntidades() {
    // The combos are left with no selection, so an account saved without a choice gets entity -1.
    entidades_ = almacen_.Entidades();
    for (QComboBox* c :
         {ui->EntidadFinanciera, ui->EntidadFinancieraFondo, ui->EntidadFinancieraPlanes}) {
        c->clear();
        for (const TEntidad& e : entidades_)
            c->addItem(e.Alias, e.ID);
        c->setCurrentIndex(-1);
    }
}

void TFContabilidad::LlenarTarjetas() {
    ui->Tarjetas->clear();
    // Without a connected bca_ the card list stays empty; query errors are logged, not shown.
    if (!bca_ || !bca_->Connected())
        return;
    try {
        TVDBQuery q(bca_, QStringLiteral("SELECT Nombre FROM Tarjetas ORDER BY Nombre"));
        q.Open();
        for (; !q.Eof(); q.Next())
            ui->Tarjetas->addItem(q.FieldByName(QStringLiteral("Nombre")).AsString());
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Abriendo tablas en Contabilidad."));
    }
    ui->Tarjetas->setCurrentIndex(-1);
}

void TFContabilidad::LimpiarCuenta() {
    Ui::TFContabilidad& u = *ui;
    for (QLineEdit* e : {u.NombreCuenta, u.SubcuentaCuenta, u.CodigoBanco, u.CodigoSucursal,
                         u.DigitoControl, u.NumeroCuenta, u.NumeroTarjeta, u.NumeroFondo})
        e->clear();
    u.EtiCuenta->clear();
    u.NotasCuenta->clear();
    u.EtiNombreBanco->clear();
    // Amount edits get the text of a zero amount, not blank.
    for (QLineEdit* e : {u.CapInicial, u.SaldoLimite, u.AportacionPlan})
        e->setText(TextoImporte(Money()));
    // Entities and cards are reloaded at every clear, so changes made elsewhere show up.
    LlenarEntidades();
    LlenarTarjetas();
    u.AutomaticosPlan->setChecked(false);
    u.FechaInicialPlan->setDate(QDate::currentDate());
    u.ListaTarjetaFormaDePago->setCurrentIndex(-1);
}

void TFContabilidad::ModoEdicionCuenta(bool activo) {
    Ui::TFContabilidad& u = *ui;
    // The edit fields and Aceptar/Cancelar follow activo; the navigation widgets and the menu bar
    // take the opposite state.
    for (QWidget* w :
         std::initializer_list<QWidget*>{u.BotonCuentaAceptar, u.BotonCuentaCancelar,
                                         u.NombreCuenta,       u.SubcuentaCuenta,
                                         u.NotasCuenta,        u.CapInicial,
                                         u.CodigoBanco,        u.CodigoSucursal,
                                         u.DigitoControl,      u.NumeroCuenta,
                                         u.Tarjetas,           u.NumeroTarjeta,
                                         u.EntidadFinanciera,  u.ListaTarjetaFormaDePago,
                                         u.SaldoLimite,        u.EntidadFinancieraFondo,
                                         u.NumeroFondo,        u.FechaInicialPlan,
                                         u.AportacionPlan,     u.EntidadFinancieraPlanes,
                                         u.AutomaticosPlan})
        w->setEnabled(activo);
    for (QWidget* w : {static_cast<QWidget*>(u.BotonCuentaCrear),
                       static_cast<QWidget*>(u.ListaBancos), static_cast<QWidget*>(u.ListaCuentas),
                       static_cast<QWidget*>(u.BarraPrincipal), static_cast<QWidget*>(MenuConta)})
        w->setEnabled(!activo);
    // Entering edit mode disables Editar, Borrar and Duplicar. Leaving it does not re-enable them;
    // that happens only when a row is picked.
    if (activo)
        for (QPushButton* b : {u.BotonCuentaEditar, u.BotonCuentaBorrar, u.BotonCuentaDuplicar})
            b->setEnabled(false);
}

void TFContabilidad::OpcCuentas(int tag) {
    // A tag outside the kinds only switches to the accounts page.
    if (tag < 1 || tag > NumTiposCuenta) {
        ui->Notebook->setCurrentWidget(ui->Cuentas);
        return;
    }
    // Without ocupado_, the setCurrentIndex below would re-enter through ListaBancosChange.
    ocupado_ = true;
    LimpiarCuenta();
    ModoEdicionCuenta(false);
    ui->ListaBancos->setCurrentIndex(tag - 1);
    // Tags 6 and 7 are concepts: they show a subaccount and hide the initial capital.
    const bool concepto = tag >= 6;
    ui->EtiSubcuenta->setVisible(concepto);
    ui->SubcuentaCuenta->setVisible(concepto);
    ui->EtiCapInicial->setVisible(!concepto);
    ui->CapInicial->setVisible(!concepto);
    ui->ListaCuentas->clear();
    Ejecutar(QStringLiteral("Leyendo cuentas en Contabilidad."),
             [&] { ui->ListaCuentas->addItems(almacen_.ListaCuentasTipo(CodigoTipo(tag - 1))); });
    // The kind's page is found by the object name stored in TiposCuenta.
    ui->NotebookCuentas->setCurrentWidget(
        ui->NotebookCuentas->findChild<QWidget*>(QLatin1String(TiposCuenta[tag - 1].Pagina)));
    ui->Notebook->setCurrentWidget(ui->Cuentas);
    ocupado_ = false;
}

void TFContabilidad::ListaBancosChange() {
    if (ocupado_)
        return;
    OpcCuentas(ui->ListaBancos->currentIndex() + 1);
    for (QPushButton* b : {ui->BotonCuentaEditar, ui->BotonCuentaBorrar, ui->BotonCuentaDuplicar})
        b->setEnabled(false);
}

void TFContabilidad::NombreCuentaChange() {
    for (QLineEdit* e : {ui->NombreCuenta, ui->SubcuentaCuenta})
        if (e->text().contains(QLatin1Char('.'))) {
            // Blocking signals keeps setText from calling this slot again.
            const QSignalBlocker bloqueo(e);
            e->setText(QuitarPunto(e->text()));
        }
    // This label is what BotonCuentaAceptarClick checks for emptiness before saving.
    ui->EtiCuenta->setText(NombreCompleto(ui->NombreCuenta->text(), ui->SubcuentaCuenta->text()));
}

void TFContabilidad::ListaCuentasListBoxClick() {
    QListWidgetItem* item = ui->ListaCuentas->currentItem();
    if (!item)
        return;
    const QString codigo = TipoSeleccionado();
    Ejecutar(QStringLiteral("Leyendo cuentas en Contabilidad."), [&] {
        const std::optional<TCuenta> c = almacen_.LeerCuenta(item->text(), codigo);
        // An account that cannot be read leaves the page as it was.
        if (!c)
            return;
        Ui::TFContabilidad& u = *ui;
        LimpiarCuenta();
        {
            // Signals are blocked so NombreCuentaChange does not rebuild the label, which takes
            // the list's text instead.
            const QSignalBlocker b1(u.NombreCuenta), b2(u.SubcuentaCuenta);
            u.NombreCuenta->setText(c->Alias);
            u.SubcuentaCuenta->setText(c->AliasCat);
        }
        u.EtiCuenta->setText(item->text());
        u.NotasCuenta->setPlainText(c->Notas);
        u.CapInicial->setText(TextoImporte(c->CapInicial));
        const auto elegirEntidad = [](QComboBox* lista, qint64 id) {
            lista->setCurrentIndex(lista->findData(id));
        };
        // Only the selected kind's fields are filled; the others keep what LimpiarCuenta left.
        if (codigo == QLatin1String("B")) {
            u.CodigoBanco->setText(c->Banco.CODBanco);
            u.CodigoSucursal->setText(c->Banco.CODSucursal);
            u.DigitoControl->setText(c->Banco.DC);
            u.NumeroCuenta->setText(c->Banco.Numero);
            u.EtiNombreBanco->setText(c->Banco.Entidad);
        } else if (codigo == QLatin1String("T")) {
            u.Tarjetas->setCurrentIndex(
                u.Tarjetas->findText(c->Tarjeta.Tipo, Qt::MatchFixedString));
            u.NumeroTarjeta->setText(c->Tarjeta.Numero);
            elegirEntidad(u.EntidadFinanciera, c->Tarjeta.IDBanco);
            u.ListaTarjetaFormaDePago->setCurrentIndex(c->Tarjeta.FormaPago);
            u.SaldoLimite->setText(TextoImporte(c->Tarjeta.SaldoLimite));
        } else if (codigo == QLatin1String("F")) {
            u.NumeroFondo->setText(c->Fondo.CuentaNum);
            elegirEntidad(u.EntidadFinancieraFondo, c->Fondo.IDBanco);
        } else if (codigo == QLatin1String("P")) {
            u.FechaInicialPlan->setDate(AQDate(c->Plan.FecInicial));
            u.AportacionPlan->setText(TextoImporte(c->Plan.Aportacion));
            u.AutomaticosPlan->setChecked(c->Plan.Automaticos);
            elegirEntidad(u.EntidadFinancieraPlanes, c->Plan.IDBanco);
        }
        u.BotonCuentaEditar->setEnabled(true);
        // Plans cannot be duplicated.
        u.BotonCuentaDuplicar->setEnabled(codigo != QLatin1String("P"));
        // Kinds with a balance count movements through MovimientosCuenta, the rest through
        // MovimientosConcepto; only a count of 0 allows deletion.
        const int movimientos = TipoConSaldo(codigo)
                                    ? almacen_.MovimientosCuenta(item->text(), codigo)
                                    : almacen_.MovimientosConcepto(item->text(), codigo);
        u.BotonCuentaBorrar->setEnabled(movimientos == 0);
    });
}

void TFContabilidad::CodigoBancoExit() {
    // The name is cleared first, so it does not stay behind when there is no connected bca_.
    ui->EtiNombreBanco->clear();
    if (!bca_ || !bca_->Connected())
        return;
    Ejecutar(QStringLiteral("Buscando banco en Contabilidad."), [&] {
        ui->EtiNombreBanco->setText(TAlmacenContable::NombreBanco(*bca_, ui->CodigoBanco->text()));
    });
}

void TFContabilidad::BotonCuentaCrearClick() {
    ModoEdicionCuenta(true);
    // Edit mode is entered before clearing, so a new account starts from blank fields.
    LimpiarCuenta();
    ui->NombreCuenta->setFocus();
    ModoCuenta = QStringLiteral("Crear");
}

void TFContabilidad::BotonCuentaEditarClick() {
    ModoEdicionCuenta(true);
    // Unlike creation, editing keeps the plan's start date locked.
    ui->FechaInicialPlan->setEnabled(false);
    ui->NombreCuenta->setFocus();
    ModoCuenta = QStringLiteral("Modificar");
}

void TFContabilidad::BotonCuentaCancelarClick() {
    LimpiarCuenta();
    ModoEdicionCuenta(false);
}

void TFContabilidad::BotonCuentaAceptarClick() {
    // An empty full name or a bad date returns while still in edit mode, saving nothing.
    if (ui->EtiCuenta->text().isEmpty() || !TEditFecha::ComprobarFechas(ui->Cuentas))
        return;
    Ui::TFContabilidad& u = *ui;
    const QString codigo = TipoSeleccionado();
    TCuenta c;
    // Modificar takes the ID found by name; on Crear, c.ID keeps the value TCuenta starts with.
    if (ModoCuenta == QLatin1String("Modificar") && u.ListaCuentas->currentItem()) {
        const qint64 id = almacen_.BuscarCuenta(u.ListaCuentas->currentItem()->text(), codigo);
        c.ID = id;
    }
    c.Tipo = codigo;
    c.Alias = u.NombreCuenta->text();
    c.AliasCat = u.SubcuentaCuenta->text();
    c.Notas = u.NotasCuenta->toPlainText();
    // All three amounts are checked whatever the kind, so bad text in a hidden field still blocks
    // saving.
    Money capital, limite, aportacion;
    if (!LeerImporte(u.CapInicial->text(), capital) ||
        !LeerImporte(u.SaldoLimite->text(), limite) ||
        !LeerImporte(u.AportacionPlan->text(), aportacion)) {
        Prompter().Avisar(MsgImporteNoValido, this);
        return;
    }
    c.CapInicial = capital;
    // A combo with nothing chosen gives -1.
    const auto entidad = [](QComboBox* lista) {
        return lista->currentIndex() >= 0 ? lista->currentData().toLongLong() : qint64(-1);
    };
    c.Banco = {u.CodigoBanco->text(), u.CodigoSucursal->text(), u.DigitoControl->text(),
               u.NumeroCuenta->text(), u.EtiNombreBanco->text()};
    c.Tarjeta = {u.Tarjetas->currentText(), u.NumeroTarjeta->text(),
                 u.ListaTarjetaFormaDePago->currentIndex(), limite, entidad(u.EntidadFinanciera)};
    c.Fondo = {u.NumeroFondo->text(), entidad(u.EntidadFinancieraFondo)};
    c.Plan = {DeQDate(u.FechaInicialPlan->date()), aportacion, u.AutomaticosPlan->isChecked(),
              entidad(u.EntidadFinancieraPlanes)};
    // On failure the page stays in edit mode, so the user can correct the fields and retry.
    if (!Ejecutar(QStringLiteral("Grabando cuenta en Contabilidad."),
                  [&] { almacen_.GuardarCuenta(c); }))
        return;
    ModoEdicionCuenta(false);
    // OpcCuentas refills the list with nothing selected, so the row buttons go back to disabled.
    OpcCuentas(ui->ListaBancos->currentIndex() + 1);
    for (QPushButton* b : {u.BotonCuentaEditar, u.BotonCuentaBorrar, u.BotonCuentaDuplicar})
        b->setEnabled(false);
}

void TFContabilidad::BotonCuentaBorrarClick() {
    QListWidgetItem* item = ui->ListaCuentas->currentItem();
    if (!item)
        return;
    const QString nombre = item->text();
    if (!Ejecutar(QStringLiteral("Borrando cuenta en Contabilidad."),
                  [&] { almacen_.BorrarCuenta(nombre, TipoSeleccionado()); }))
        return;
    OpcCuentas(ui->ListaBancos->currentIndex() + 1);
    for (QPushButton* b : {ui->BotonCuentaEditar, ui->BotonCuentaBorrar, ui->BotonCuentaDuplicar})
        b->setEnabled(false);
}

void TFContabilidad::BotonCuentaDuplicarClick() {
    const QString codigo = TipoSeleccionado();
    // The store proposes the new name, which is split back into name and subaccount.
    QString nuevo;
    if (!Ejecutar(QStringLiteral("Duplicando cuenta en Contabilidad."),
                  [&] { nuevo = almacen_.NombreDuplicado(ui->EtiCuenta->text(), codigo); }))
        return;
    const TNombreCuenta partes = SepararCuenta(nuevo);
    {
        const QSignalBlocker b1(ui->NombreCuenta), b2(ui->SubcuentaCuenta);
        ui->NombreCuenta->setText(partes.Nombre);
        ui->SubcuentaCuenta->setText(partes.Subcuenta);
    }
    ui->EtiCuenta->setText(nuevo);
    if (codigo == QLatin1String("P"))
        return;
    // The page is not in edit mode, so the fields still hold the selected account's data; saving
    // them under the new name copies that account.
    ModoCuenta = QStringLiteral("Crear");
    BotonCuentaAceptarClick();
}

// ---- Entries page ----

QString TFContabilidad::TipoOrigen() const {
    return CodigoTipo(ui->ListaTipoCuentasOrigen->currentIndex());
}

QTableView* TFContabilidad::GridOrigen() const {
    const QString t = TipoOrigen();
    // Funds and plans have their own grids; every other kind uses the movements grid.
    return t == QLatin1String("F")   ? ui->GridFondoApuntes
           : t == QLatin1String("P") ? ui->GridPlanesApuntes
                                     : ui->GridApuntes;
}

TModeloApuntes* TFContabilidad::ModeloOrigen() const {
    return static_cast<TModeloApuntes*>(GridOrigen()->model());
}

void TFContabilidad::LimpiarApunte() {
    ui->DescripcionApunte->clear();
    ui->FechaApunte->setDate(QDate::currentDate());
    ui->ImporteApunte->setText(TextoImporte(Money()));
    // Fund units show five decimals.
    ui->ParticipacionesApunte->setText(FormatoNumero(0, 5));
}

void TFContabilidad::ModoEdicionApunte(bool activo) {
    Ui::TFContabilidad& u = *ui;
    for (QWidget* w : std::initializer_list<QWidget*>{
             u.BotonApuntesAceptar, u.BotonApuntesCancelar, u.CuentasConcepto, u.DescripcionApunte,
             u.FechaApunte, u.ImporteApunte, u.ParticipacionesApunte})
        w->setEnabled(activo);
    // GridOrigen is read at call time, so the grid disabled is the one for the current origin
    // kind.
    for (QWidget* w : std::initializer_list<QWidget*>{
             u.BotonApuntesCrear, u.ListaTipoCuentasOrigen, u.ListaTipoCuentasDestino,
             u.ListaCuentasOrigen, u.ListaCuentasDestino, u.ApunteIngreso, u.ApuntePago,
             u.ApunteTransferencia, u.BarraPrincipal, MenuConta, GridOrigen()})
        w->setEnabled(!activo);
    if (activo)
        u.BotonApuntesBorrar->setEnabled(false);
}

void TFContabilidad::OpcMenuApuntesClick(int tag) {
    Ui::TFContabilidad& u = *ui;
    // (tag - 1) / 3 gives kind index 0 for tags 1-3, 1 for 4-6, 2 for 7-9, 3 for 10-11 and 4 for
    // 13-15. The radio button follows the tag's place in its group; tag 12 leaves it unchanged.
    u.ListaTipoCuentasOrigen->setCurrentIndex((tag - 1) / 3);
    switch (tag) {
    case 1:
    case 4:
    case 7:
    case 10:
    case 13:
        u.ApunteIngreso->setChecked(true);
        break;
    case 2:
    case 5:
    case 8:
    case 11:
    case 14:
        u.ApuntePago->setChecked(true);
        break;
    case 3:
    case 6:
    case 9:
    case 15:
        u.ApunteTransferencia->setChecked(true);
        break;
    default:
        break;
    }
    // The destination is refilled and the form cleared and taken out of edit mode before the
    // origin click, which runs last and loads the grid.
    u.ListaTipoCuentasDestino->setCurrentIndex(0);
    ListaTipoCuentasDestinoClick();
    LimpiarApunte();
    ModoEdicionApunte(false);
    ListaTipoCuentasOrigenClick();
    const int anyo = QDate::currentDate().year();
    AmpliarAnyos();
    u.IMDesde->setValue(anyo);
    u.IMHasta->setValue(anyo);
    u.Notebook->setCurrentWidget(u.Apuntes);
    u.ApunteIngreso->setFocus();
}

void TFContabilidad::ListaTipoCuentasOrigenClick() {
    if (ui->ListaTipoCuentasOrigen->currentIndex() < 0)
        return;
    ui->ListaCuentasOrigen->clear();
    Ejecutar(QStringLiteral("Leyendo cuentas en Contabilidad."),
             [&] { ui->ListaCuentasOrigen->addItems(almacen_.ListaCuentasTipo(TipoOrigen())); });
    // The first account is picked when there is one. AjustarApunte then shapes the form before the
    // account's entries load.
    ui->ListaCuentasOrigen->setCurrentIndex(ui->ListaCuentasOrigen->count() > 0 ? 0 : -1);
    AjustarApunte();
    ListaCuentasOrigenClick();
}

void TFContabilidad::ListaCuentasOrigenClick() {
    Ui::TFContabilidad& u = *ui;
    QString origen = u.ListaCuentasOrigen->currentText().trimmed();
    if (origen.isEmpty())
        origen = QStringLiteral("..........");
    const QString tipo = TipoOrigen();
    QWidget* pestana = tipo == QLatin1String("F")   ? u.TabFondos
                       : tipo == QLatin1String("P") ? u.TabPlanes
                                                    : u.TabMovimientos;
    u.PAGEGrids->setTabText(u.PAGEGrids->indexOf(pestana),
                            QLatin1Char(' ') + origen + QLatin1Char(' '));
    Ejecutar(QStringLiteral("Leyendo apuntes en Contabilidad."), [&] {
        u.ImagenInfoCuentaOrigen->setToolTip(almacen_.InfoCuenta(origen, tipo));
        u.CuentasConcepto->clear();
        // Income concepts go with Ingreso, and with the third option on plans. Pago gets expense
        // concepts. Any other case leaves the list empty.
        if (u.ApunteIngreso->isChecked() ||
            (tipo == QLatin1String("P") && u.ApunteTransferencia->isChecked()))
            u.CuentasConcepto->addItems(almacen_.ListaCuentasTipo(TipoApunte::Ingreso));
        else if (u.ApuntePago->isChecked())
            u.CuentasConcepto->addItems(almacen_.ListaCuentasTipo(TipoApunte::Gasto));
        u.CuentasConcepto->setCurrentIndex(u.CuentasConcepto->count() > 0 ? 0 : -1);
        AjustarApunte();
        FiltrarCuenta(origen, tipo);
    });
}

void TFContabilidad::ListaTipoCuentasDestinoClick() {
    ui->ListaCuentasDestino->clear();
    Ejecutar(QStringLiteral("Leyendo cuentas en Contabilidad."), [&] {
        ui->ListaCuentasDestino->addItems(
            almacen_.ListaCuentasTipo(CodigoTipo(ui->ListaTipoCuentasDestino->currentIndex())));
    });
    ui->ListaCuentasDestino->setCurrentIndex(ui->ListaCuentasDestino->count() > 0 ? 0 : -1);
    ListaCuentasDestinoClick();
}

void TFContabilidad::ListaCuentasDestinoClick() {
    // With no destination account there is nothing to look up.
    if (ui->ListaCuentasDestino->currentIndex() < 0)
        return;
    Ejecutar(QStringLiteral("Leyendo cuentas en Contabilidad."), [&] {
        ui->ImagenInfoCuentaDestino->setToolTip(
            almacen_.InfoCuenta(ui->ListaCuentasDestino->currentText(),
                                CodigoTipo(ui->ListaTipoCuentasDestino->currentIndex())));
    });
}

void TFContabilidad::AjustarApunte() {
    Ui::TFContabilidad& u = *ui;
    const int tipo = u.ListaTipoCuentasOrigen->currentIndex();
    if (tipo < 0)
        return;
    // Kind index 3 is funds and 4 is plans.
    const bool fondos = tipo == 3, planes = tipo == 4;
    u.PAGEGrids->setTabVisible(u.PAGEGrids->indexOf(u.TabMovimientos), !fondos && !planes);
    u.PAGEGrids->setTabVisible(u.PAGEGrids->indexOf(u.TabFondos), fondos);
    u.PAGEGrids->setTabVisible(u.PAGEGrids->indexOf(u.TabPlanes), planes);
    u.PAGEGrids->setCurrentWidget(fondos ? u.TabFondos : planes ? u.TabPlanes : u.TabMovimientos);
    if (fondos) {
        u.ApunteIngreso->setText(QStringLiteral("Compra"));
        u.ApuntePago->setText(QStringLiteral("Venta"));
        // Funds have no third option, so a checked transfer is switched to the first option before
        // the button hides.
        if (u.ApunteTransferencia->isChecked())
            u.ApunteIngreso->setChecked(true);
        u.ApunteTransferencia->hide();
    } else {
        u.ApunteIngreso->setText(planes ? QStringLiteral("Aportación") : QStringLiteral("Ingreso"));
        u.ApuntePago->setText(planes ? QStringLiteral("Retirada") : QStringLiteral("Pago"));
        u.ApunteTransferencia->setText(planes ? QStringLiteral("Intereses")
                                              : QStringLiteral("Transferencia"));
        u.ApunteTransferencia->show();
    }
    const bool tercera = u.ApunteTransferencia->isChecked();
    // The concept shows for plans only with the third option, never for funds, and for other kinds
    // except on transfers. The destination group shows only for transfers of other kinds. For
    // example, a bank payment shows the concept and hides the destination.
    const bool concepto = planes ? tercera : !fondos && !tercera;
    const bool destino = !fondos && !planes && tercera;
    u.EtiConcepto->setVisible(concepto);
    u.CuentasConcepto->setVisible(concepto);
    u.GrupoDestino->setVisible(destino);
    u.EtiParticipaciones->setVisible(fondos);
    u.ParticipacionesApunte->setVisible(fondos);
}

TDateTime TFContabilidad::FiltrarCuenta(const QString& nombreCompleto, const QString& codigo) {
    // The other two models are emptied, so only the origin's grid holds rows.
    for (TModeloApuntes* m : {&modeloMovimientos_, &modeloFondos_, &modeloPlanes_})
        if (m != ModeloOrigen())
            m->Vaciar();
    const TDateTime ultima = ModeloOrigen()->PonerCuenta(almacen_, nombreCompleto, codigo);
    QTableView* grid = GridOrigen();
    AjustarColumnas();
    const int filas = ModeloOrigen()->rowCount();
    // The last row becomes current and is scrolled into view, and the delete button is then
    // re-evaluated for it.
    if (filas > 0) {
        grid->setCurrentIndex(ModeloOrigen()->index(filas - 1, 0));
        grid->scrollToBottom();
    }
    GridApuntesCellClick();
    return ultima;
}

void TFContabilidad::GridApuntesCellClick() {
    bool borrable = false;
    // Only rows of the movements grid can be deleted, and only rows of the four plain income,
    // expense and transfer kinds.
    if (GridOrigen() == ui->GridApuntes) {
        const QModelIndex i = ui->GridApuntes->currentIndex();
        if (const std::optional<TMovimiento> m = modeloMovimientos_.Movimiento(i.row())) {
            const QString t = m->AliasTipo;
            borrable = t == TipoApunte::Ingreso || t == TipoApunte::Gasto ||
                       t == TipoApunte::IngresoTransferencia || t == TipoApunte::GastoTransferencia;
        }
    }
    // The button also stays off while an entry is being edited, since Crear is disabled then.
    ui->BotonApuntesBorrar->setEnabled(borrable && ui->BotonApuntesCrear->isEnabled());
}

void TFContabilidad::BotonApuntesCrearClick() {
    Ui::TFContabilidad& u = *ui;
    // A transfer whose kind index and account index are equal on both sides is refused.
    if (u.ApunteTransferencia->isChecked() &&
        u.ListaTipoCuentasOrigen->currentIndex() == u.ListaTipoCuentasDestino->currentIndex() &&
        u.ListaCuentasOrigen->currentIndex() == u.ListaCuentasDestino->currentIndex()) {
        Prompter().Avisar(MsgTransferenciaMismaCuenta, this);
        return;
    }
    ModoEdicionApunte(true);
    const QString tipo = TipoOrigen();
    if (tipo == QLatin1String("F"))
        u.DescripcionApunte->setFocus();
    else if (tipo == QLatin1String("P"))
        (u.ApunteTransferencia->isChecked() ? static_cast<QWidget*>(u.CuentasConcepto)
                                            : u.DescripcionApunte)
            ->setFocus();
    else if (u.ApunteTransferencia->isChecked()) {
        // Transfers between ordinary accounts get a ready description: "Transferencia", origin, "
        // -> ", destination.
        u.DescripcionApunte->setText(QStringLiteral("Transferencia ") +
                                     u.ListaCuentasOrigen->currentText() + QStringLiteral(" -> ") +
                                     u.ListaCuentasDestino->currentText());
        u.DescripcionApunte->setFocus();
    } else
        u.CuentasConcepto->setFocus();
}

void TFContabilidad::BotonApuntesCancelarClick() {
    LimpiarApunte();
    ModoEdicionApunte(false);
}

void TFContabilidad::BotonApuntesAceptarClick() {
    if (!TEditFecha::ComprobarFechas(ui->Apuntes))
        return;
    Ui::TFContabilidad& u = *ui;
    TApunte a;
    a.TipoOrigen = TipoOrigen();
    a.Origen = u.ListaCuentasOrigen->currentText().trimmed();
    a.Clase = u.ApunteIngreso->isChecked() ? TClaseApunte::Ingreso
              : u.ApuntePago->isChecked()  ? TClaseApunte::Pago
                                           : TClaseApunte::Transferencia;
    a.Concepto = u.CuentasConcepto->currentText().trimmed();
    a.TipoDestino = CodigoTipo(u.ListaTipoCuentasDestino->currentIndex());
    a.Destino = u.ListaCuentasDestino->currentText().trimmed();
    a.Descripcion = u.DescripcionApunte->text();
    a.Fecha = DeQDate(u.FechaApunte->date());
    // The amount and, for funds, the units are checked before anything is written; a failure keeps
    // edit mode.
    if (!LeerImporte(u.ImporteApunte->text(), a.Importe)) {
        Prompter().Avisar(MsgImporteNoValido, this);
        return;
    }
    if (a.TipoOrigen == QLatin1String("F") &&
        !LeerNumero(u.ParticipacionesApunte->text(), a.Participaciones)) {
        Prompter().Avisar(MsgParticipacionesNoValidas, this);
        return;
    }
    QString aviso;
    if (!Ejecutar(QStringLiteral("Grabando apunte en Contabilidad."),
                  [&] { aviso = almacen_.Apuntar(a); }))
        return;
    // Apuntar may return a notice, which is shown after a successful save.
    if (!aviso.isEmpty())
        Prompter().Informar(aviso, this);
    ModoEdicionApunte(false);
    LimpiarApunte();
    // Reloading the origin refreshes the grid, the concept list and the info tooltip.
    ListaCuentasOrigenClick();
}

void TFContabilidad::BotonApuntesBorrarClick() {
    // Disabled first; the reload at the end turns it back on when the new current row allows it.
    ui->BotonApuntesBorrar->setEnabled(false);
    const std::optional<TMovimiento> m =
        modeloMovimientos_.Movimiento(ui->GridApuntes->currentIndex().row());
    if (!m)
        return;
    if (!Prompter().Preguntar(QStringLiteral("Desea borrar el apunte:\r\n\n") + m->Descripcion,
                              false, this))
        return;
    Ejecutar(QStringLiteral("Borrando apunte en Contabilidad."),
             [&] { almacen_.BorrarApunte(m->ID); });
    // The grid is reloaded even when deletion failed.
    ListaCuentasOrigenClick();
}

void TFContabilidad::GuardarAlTerminarSesion() {
    Ui::TFContabilidad& u = *ui;
    // The field an Aceptar refuses: a missing name or an amount that cannot be read; else the
    // date box it has put the focus on.
    const auto rechazado = [&](const QList<QLineEdit*>& importes) -> QString {
        // In account edit mode with no full name, the name edit is blamed. Otherwise the first
        // amount that does not read is blamed, and failing that the focused widget.
        if (u.BotonCuentaAceptar->isEnabled() && u.EtiCuenta->text().isEmpty())
            return u.NombreCuenta->objectName();
        for (QLineEdit* e : importes) {
            Money m;
            double n = 0;
            if (e == u.ParticipacionesApunte ? !LeerNumero(e->text(), n)
                                             : !LeerImporte(e->text(), m))
                return e->objectName();
        }
        const QWidget* foco = focusWidget();
        return foco ? foco->objectName() : QString();
    };
    // Only what the user has typed on the page is kept or reported.
    const auto tecleado = [](const QWidget* pagina) {
        // QLineEdit::isModified turns true only through typing and is reset by setText, so fields
        // filled in by the code do not count.
        for (const QLineEdit* e : pagina->findChildren<QLineEdit*>())
            if (e->isModified())
                return true;
        for (const QPlainTextEdit* e : pagina->findChildren<QPlainTextEdit*>())
            if (e->document()->isModified())
                return true;
        return false;
    };
    // Each Aceptar leaves its edit mode only when it has written.
    if (u.BotonCuentaAceptar->isEnabled() && tecleado(u.Cuentas)) {
        // If the Aceptar button is still enabled afterwards, the save was refused or failed, and
        // the lost edit is logged with the field to blame.
        BotonCuentaAceptarClick();
        if (u.BotonCuentaAceptar->isEnabled())
            RegistrarEdicionDescartada(QStringLiteral("Contabilidad"),
                                       rechazado({u.CapInicial, u.SaldoLimite, u.AportacionPlan}));
    }
    if (u.BotonApuntesAceptar->isEnabled() && tecleado(u.Apuntes)) {
        BotonApuntesAceptarClick();
        if (u.BotonApuntesAceptar->isEnabled()) {
            // Units are only checked for fund entries.
            QList<QLineEdit*> importes{u.ImporteApunte};
            if (TipoOrigen() == QLatin1String("F"))
                importes << u.ParticipacionesApunte;
            RegistrarEdicionDescartada(QStringLiteral("Contabilidad"), rechazado(importes));
        }
    }
}

void AbrirContabilidad(QWidget* padre) {
    TFZentilo* principal = dynamic_cast<TFZentilo*>(padre);
    // Without a TFZentilo parent, the global main window is used.
    if (!principal)
        principal = FZentilo;
    TBasesDatos* bd = principal ? principal->BasesDatos() : nullptr;
    // Without a connected user database, the failure is logged and the window is not opened.
    if (!bd || !bd->BDUS.Connected()) {
        if (LogErrores)
            LogErrores->X(QStringLiteral("Abriendo tablas en Contabilidad."));
        return;
    }
    TFContabilidad FContabilidad(bd->BDUS, &bd->BCA, padre);
    if (padre)
        FContabilidad.resize(padre->window()->size());
    FContabilidad.exec();
}

void RegistrarContabilidad(TAbridorModulos& abridores) {
    // Registers this module's opener with the module table.
    abridores.Contabilidad = [](QWidget* padre) { AbrirContabilidad(padre); };
}
