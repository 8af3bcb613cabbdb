/*
 * Implements the settings dialog. The constructor wires every control that carries a rule number
 * to one dispatcher, then fills each page from ConfigUsuario with cargando_ set, so that filling
 * runs no rule. While the dialog is open, rule controls act at once, either through the
 * main-window interface (drawing options, fonts, colours, skin) or within the dialog (enabled
 * states, start options, passwords, mail, sounds). A weather station is read on a worker, and the
 * busy cursor set before the read is given back when the read completes. On closing, done applies
 * a pending skin, copies every page back into ConfigUsuario, saves it and passes the Easter
 * holidays to the main window, unless a reset to defaults asked to skip saving.
 */
#include "UConfigurar.h"

#include "AccionesConfigurar.h"
#include "FechasCSV.h"
#include "PrincipalConfigurar.h"
#include "UBaseDatos.h"
#include "UMenuPrincipal.h"
#include "UZentilo.h"
#include "legible.h"
#include "mensajemime.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UConfigurar.h"
#include "vdbsentencia.h"
#include "vdrlog.h"
#include "vdrmetar.h"
#include "vdrprocesos.h"
#include "vdrsonido.h"
#include "vdrweb.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTabBar>
#include <QTime>
#include <cmath>

TFConfigurar* FConfigurar = nullptr;

namespace {

const QString MsgRestaurar =
    QStringLiteral("Se va a proceder a restaurar los valores de configuración\r\npor defecto. "
                   "¿Desea volver a los valores por defecto?");
const QString MsgRecrearContras =
    QStringLiteral("Se va a crear la base de datos \"Archivo de Contraseñas\", \r\n"
                   "esto eliminará todos los datos existentes en la base de datos.\r\n"
                   "¿Desea continuar de todas formas?");
const QString MsgErrorEstacion = QStringLiteral("ERROR al obtener datos de la estación indicada.");
// The password boxes show that a password is set, never what is stored.
const QString MarcaPassword = QStringLiteral("********");
const QString FiltroSonido = QStringLiteral("Archivos de sonido (*.wav)");

// The colour lists: the sixteen basic colours, and the current one when it is not among them.
const QList<QPair<QString, TColor>>& ColoresBasicos() {
    static const QList<QPair<QString, TColor>> c = {
        {QStringLiteral("Negro"), clBlack},        {QStringLiteral("Granate"), clMaroon},
        {QStringLiteral("Verde"), clGreen},        {QStringLiteral("Oliva"), clOlive},
        {QStringLiteral("Azul marino"), clNavy},   {QStringLiteral("Púrpura"), clPurple},
        {QStringLiteral("Verde azulado"), clTeal}, {QStringLiteral("Gris"), clGray},
        {QStringLiteral("Plata"), clSilver},       {QStringLiteral("Rojo"), clRed},
        {QStringLiteral("Lima"), clLime},          {QStringLiteral("Amarillo"), clYellow},
        {QStringLiteral("Azul"), clBlue},          {QStringLiteral("Fucsia"), clFuchsia},
        {QStringLiteral("Aguamarina"), clAqua},    {QStringLiteral("Blanco"), clWhite}};
    return c;
}

// The sixteen basic colours are added on first use, each item holding its colour as qlonglong
// data. A colour not among them is appended once under its ColorToString name, and later calls
// find it by its data instead of adding it again.
void PonerColor(QComboBox* lista, TColor color) {
    if (lista->count() == 0)
        for (const auto& [nombre, valor] : ColoresBasicos()) {
            QPixmap muestra(12, 12);
            muestra.fill(ColorAQColor(valor));
            lista->addItem(QIcon(muestra), nombre, QVariant::fromValue<qlonglong>(valor));
        }
    // Colours are found by value, not by name.
    int i = lista->findData(QVariant::fromValue<qlonglong>(color));
    if (i < 0) {
        QPixmap muestra(12, 12);
        muestra.fill(ColorAQColor(color));
        lista->addItem(QIcon(muestra), ColorToString(color), QVariant::fromValue<qlonglong>(color));
        i = lista->count() - 1;
    }
    lista->setCurrentIndex(i);
}

// Returns the current item's data. With no current item, the invalid variant gives 0.
TColor ColorDe(const QComboBox* lista) {
    return static_cast<TColor>(lista->currentData().toLongLong());
}

QString TextoTamano(QSize s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

void Seleccionar(QComboBox* lista, const QString& texto) {
    // The text must match exactly. A text not in the list leaves the current index unchanged.
    const int i = lista->findText(texto);
    if (i >= 0)
        lista->setCurrentIndex(i);
}

} // namespace

TFConfigurar::TFConfigurar(TBasesDatos& bd, TPrincipalConfigurar& principal, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFConfigurar>()), bd_(bd), principal_(principal) {
    ui->setupUi(this);
    AplicarSkin(this);
    // Each sound plays on its own object owned by the dialog, which deletes itself when it
    // finishes. An object that fails to open the file is deleted at once and plays nothing.
    Reproducir = [this](const QString& fichero) {
        auto* sonido = new TSonido(this);
        connect(sonido, &TSonido::Terminado, sonido, &QObject::deleteLater);
        if (!sonido->Abrir(fichero)) {
            delete sonido;
            return;
        }
        sonido->Reproducir();
    };
    HayConexion = [] { return ConexionInternet(); };
    PlantillaMetar = kPlantillaURLMetar;
    // The global points at this dialog while it lives. The destructor clears it only if it still
    // points here.
    FConfigurar = this;
    // The connections come before FormCreate, so the values that loading sets do reach the
    // handlers. The dispatcher and several other handlers return early while cargando_ is set.
    Conectar();
    FormCreate();
}

TFConfigurar::~TFConfigurar() {
    if (FConfigurar == this)
        FConfigurar = nullptr;
    // A read cut short never hands back its end: the cursor is given back here.
    if (lecturaClima_.Ocupada())
        QApplication::restoreOverrideCursor();
}

// Runs one loading or saving step and logs a std::exception with the given context, so the steps
// that follow still run. Exceptions of other types pass through.
void TFConfigurar::Guardado(const QString& contexto, const std::function<void()>& paso) {
    try {
        paso();
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
}

void TFConfigurar::Conectar() {
    // Each row whose control exists in the form gets its rule number in the "Tag" property, which
    // the dispatcher reads back. Rows whose name is not found are skipped.
    for (const TReglaControl& r : TablaReglasConfigurar()) {
        QWidget* w = findChild<QWidget*>(r.Control);
        if (!w)
            continue;
        w->setProperty("Tag", r.Regla);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Boxes act on every change of their tick, as a click or code ticking them would.
            if (b->isCheckable())
                connect(b, &QAbstractButton::toggled, this,
                        [this, b] { ModPermanecerAniversarios(b); });
            else
                connect(b, &QAbstractButton::clicked, this,
                        [this, b] { ModPermanecerAniversarios(b); });
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // A combo box acts on every index change, including changes made by code.
            connect(c, &QComboBox::currentIndexChanged, this,
                    [this, c] { ModPermanecerAniversarios(c); });
        }
    }
    // The controls that are outside the rule table get their own slots.
    connect(ui->BotonRecrearArchContras, &QPushButton::clicked, this,
            &TFConfigurar::BotonRecrearArchContrasClick);
    connect(ui->bsSkinButton1, &QPushButton::clicked, this, &TFConfigurar::bsSkinButton1Click);
    connect(ui->SeleccionPais, &QComboBox::currentIndexChanged, this,
            &TFConfigurar::SeleccionPaisChange);
    connect(ui->SeleccionLugar, &QComboBox::currentIndexChanged, this,
            &TFConfigurar::SeleccionLugarChange);
    connect(ui->CheckIndicadorCitasDiaCompleto, &QCheckBox::toggled, this,
            &TFConfigurar::CheckIndicadorCitasDiaCompletoClick);
    connect(ui->CheckSkinables, &QCheckBox::toggled, this, &TFConfigurar::CheckSkinablesClick);
    connect(ui->BotonImportar, &QPushButton::clicked, this, &TFConfigurar::BotonImportarClick);
    connect(ui->ListaSkins, &QListWidget::currentRowChanged, this, &TFConfigurar::ListaSkinsChange);
    connect(ui->SkinAplicar, &QPushButton::clicked, this, &TFConfigurar::SkinAplicarClick);
    connect(ui->Formato, &QComboBox::currentIndexChanged, this, &TFConfigurar::FormatoChange);
    connect(ui->IncluirCabecera, &QCheckBox::toggled, this, &TFConfigurar::IncluirCabeceraClick);
    connect(ui->Image6, &QPushButton::clicked, this,
            [] { MostrarAyuda(TemasAyuda::ConfiguracionSantoral); });
    connect(ui->Image15, &QPushButton::clicked, this,
            [] { MostrarAyuda(TemasAyuda::ConfiguracionPasswords); });
    // The close button goes through accept and therefore through done, where the settings are
    // saved.
    connect(ui->BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);
    // Typing in a mail password box that holds the mark starts a new password: what is left of
    // the mark goes, what was typed stays.
    for (QLineEdit* caja : {ui->SMTPPassword, ui->CuentaPassword})
        connect(caja, &QLineEdit::textEdited, this, [caja](const QString& texto) {
            if (!caja->property("conMarca").toBool())
                return;
            caja->setProperty("conMarca", false);
            QString nuevo = texto;
            // Removes up to as many asterisks as the mark holds, wherever they sit in the edited
            // text. For example, typing "a" after the mark gives "********a", which becomes "a".
            // Asterisks beyond that count stay.
            for (qsizetype i = 0, quitar = MarcaPassword.size(); i < nuevo.size() && quitar > 0;)
                if (nuevo.at(i) == QLatin1Char('*')) {
                    nuevo.remove(i, 1);
                    --quitar;
                } else {
                    ++i;
                }
            caja->setText(nuevo);
        });
    // The file boxes' choosers.
    const QString filtroFelicitacion = QStringLiteral("Archivos (*.htm *.html *.txt)");
    // Each chooser button fills its own line edit with a file that passes its filter.
    for (auto [boton, caja, filtro] :
         {std::tuple{ui->BuscarFicSonCitas, ui->FicSonCitas, FiltroSonido},
          std::tuple{ui->BuscarFicAniver, ui->FicAniver, FiltroSonido},
          std::tuple{ui->BuscarFicCaduca, ui->FicCaduca, FiltroSonido},
          std::tuple{ui->BuscarFicCumple, ui->FicCumple, FiltroSonido},
          std::tuple{ui->BuscarFicFelicita, ui->FicFelicita, filtroFelicitacion}})
        connect(boton, &QToolButton::clicked, this,
                [this, caja = caja, filtro = filtro] { ElegirFichero(caja, filtro); });
    // A sound file typed by hand must exist; otherwise the box takes back the stored one.
    for (auto [caja, guardado] : {std::pair{ui->FicSonCitas, &ConfigUsuario.TXCitas.FicSonido},
                                  std::pair{ui->FicAniver, &ConfigUsuario.TXAniversarios.FicSonido},
                                  std::pair{ui->FicCaduca, &ConfigUsuario.TXCaducas.FicSonido},
                                  std::pair{ui->FicCumple, &ConfigUsuario.TXCumple.FicSonido}})
        connect(caja, &QLineEdit::editingFinished, this, [this, caja = caja, guardado = guardado] {
            // Runs only for hand edits after loading. An empty box counts as valid and is kept.
            if (!cargando_ && !SonidoExiste(caja))
                caja->setText(*guardado);
        });
}

// An empty box is valid, so a sound can be cleared. A missing file gives a warning and focus
// returns to the box, and the caller decides what the box then holds.
bool TFConfigurar::SonidoExiste(QLineEdit* fichero) {
    const QString f = fichero->text().trimmed();
    if (f.isEmpty() || QFileInfo(f).isFile())
        return true;
    Prompter().Avisar(QStringLiteral("No existe el fichero de sonido «%1».").arg(f), this);
    fichero->setFocus();
    return false;
}

// The chooser opens in the folder of the current text. Cancelling leaves the box as it was.
void TFConfigurar::ElegirFichero(QLineEdit* destino, const QString& filtro) {
    const QString f = Prompter().FicheroAbrir(QStringLiteral("Abrir Fichero"),
                                              QFileInfo(destino->text()).path(), filtro, this);
    if (!f.isEmpty())
        destino->setText(f);
}

// --- opening

void TFConfigurar::FormCreate() {
    // cargando_ stays true for the whole fill, so that the signals from setChecked and
    // setCurrentIndex run no rule. It is cleared only at the very end.
    cargando_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LeerConfiguracion();
    CarpetaBackups = DirDatos + QStringLiteral("Backups");
    CargarImagenesPaginas();
    Guardado(QStringLiteral("Activando funciones en inicio de configuración."), [&] {
        // In portable mode the weather and internet pages are hidden. This must happen before
        // MostrarListaPaginas, which hides the matching list lines.
        ui->TABS->setTabVisible(ui->TABS->indexOf(ui->TabTiempo), !ModoPortable);
        ui->TABS->setTabVisible(ui->TABS->indexOf(ui->TabInternet), !ModoPortable);
    });
    MostrarListaPaginas();
    Guardado(QStringLiteral("Cargando datos generales en inicio configuración."),
             [&] { CargarGeneral(); });
    Guardado(QStringLiteral("Cargando datos agenda en inicio configuración."), [&] {
        ui->MostrarEnAgenda->setCurrentIndex(ConfigUsuario.TXAgenda.IniciarConPersonal ? 0 : 1);
        CargarFechas();
    });
    Guardado(QStringLiteral("Cargando datos de clima en inicio de configuración."),
             [&] { CargarClima(); });
    CargarRestoPaginas();
    Guardado(QStringLiteral("Cargando skins en inicio de configuración."), [&] { CargarSkins(); });
    CargarSumadora();
    Guardado(QStringLiteral("Cargando passwords en inicio de configuración."),
             [&] { CargarPasswords(); });
    // Enabled states are set from the loaded ticks once every page is filled, because the rules
    // did not run during loading.
    ActivarSegunChecks();
    // The dialog always opens on the General page and on a fixed sub-page of each group.
    ui->TABS->setCurrentWidget(ui->TabGeneral);
    ui->TabsCorreo->setCurrentWidget(ui->TabSMTP);
    ui->TabsSkin->setCurrentWidget(ui->TabTexto);
    ui->TabsFechas->setCurrentWidget(ui->TabAniversarios);
    QApplication::restoreOverrideCursor();
    cargando_ = false;
}

// All the pictures load inside one guarded step. A failure stops there and leaves the remaining
// pages without a picture, and MostrarListaPaginas gives those pages a blank one. The numbers go
// to PNG as they stand, and the Santoral and Skins pages share one.
void TFConfigurar::CargarImagenesPaginas() {
    Guardado(QStringLiteral("Cargando imágenes en Configuración 32."), [&] {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        const std::pair<QWidget*, int> paginas[] = {
            {ui->TabInternet, 3832},
            {ui->TabGeneral, 4132},
            {ui->TabContras, 5332},
            {ui->TabPasswords, 5232},
            {ui->TABSumadora, 5032},
            {ui->TabCorreo, 6032},
            {ui->TabNotas, 6932},
            {ui->TabAgenda, 10932},
            {ui->TabSantoral, 9432},
            {ui->TabSkins, 9432},
            {ui->TabCitas, 15232},
            {ui->TabFechas, 14732},
            // The weather page has no page picture of its own: the thermometer's.
            {ui->TabTiempo, 87}};
        // The chosen page's line (and the chosen tab) lie on the title colour.
        for (const auto& [pagina, numero] : paginas)
            ui->TABS->setTabIcon(ui->TABS->indexOf(pagina),
                                 IconoSkin(QPixmap::fromImage(vdrg.PNG(numero))));
        const std::pair<QWidget*, int> fechas[] = {{ui->TabAniversarios, 15132},
                                                   {ui->TabCaducas, 14932},
                                                   {ui->TabCumple, 15032},
                                                   {ui->TabFestivos, 14832}};
        for (const auto& [pagina, numero] : fechas)
            ui->TabsFechas->setTabIcon(ui->TabsFechas->indexOf(pagina),
                                       IconoSkin(QPixmap::fromImage(vdrg.PNG(numero))));
    });
}

// Thirteen pages do not fit one row of tabs on a small screen: they are chosen from a list
// beside them, one line per visible page, with its picture.
void TFConfigurar::MostrarListaPaginas() {
    // The list rows are built once, in tab order, so row i and tab i always stand for the same
    // page. Hidden pages keep their row and only the row is hidden, so the indices stay aligned.
    ui->TABS->tabBar()->hide();
    QListWidget& lista = *ui->ListaPaginas;
    if (lista.count() == 0) {
        // A page without a picture keeps its name in line with the others.
        QPixmap hueco(lista.iconSize());
        hueco.fill(Qt::transparent);
        for (int i = 0; i < ui->TABS->count(); ++i) {
            const QIcon icono = ui->TABS->tabIcon(i);
            new QListWidgetItem(icono.isNull() ? QIcon(hueco) : icono,
                                ui->TABS->tabText(i).trimmed(), &lista);
        }
        // These connections keep the list and the tabs in step both ways. Qt signals only on a
        // real change, so the pair never loops. A row of -1, meaning no selection, is ignored.
        connect(&lista, &QListWidget::currentRowChanged, ui->TABS, [this](int fila) {
            if (fila >= 0)
                ui->TABS->setCurrentIndex(fila);
        });
        connect(ui->TABS, &QTabWidget::currentChanged, &lista,
                [&lista](int pagina) { lista.setCurrentRow(pagina); });
    }
    for (int i = 0; i < lista.count(); ++i)
        lista.item(i)->setHidden(!ui->TABS->isTabVisible(i));
    // The width fits the widest line, plus both frame edges and a small margin.
    lista.setFixedWidth(lista.sizeHintForColumn(0) + 2 * lista.frameWidth() + 4);
    lista.setCurrentRow(ui->TABS->currentIndex());
}

void TFConfigurar::CargarGeneral() {
    const TXZentilo& z = ConfigUsuario.TXZentilo;
    // The start boxes come from the rule model, so their enabled states match the stored options
    // from the first moment.
    inicio_ = TOpcionesInicio::Cargar(ConfigUsuario.TXInicio);
    PonerOpcionesInicio();
    ui->CheckSabadosFestivos->setChecked(z.Sabados);
    ui->MostrarHoroscopo->setChecked(z.MostrarHoroscopo);
    ui->MostrarSantoral->setChecked(ConfigUsuario.TXSantoral.Mostrar);
    ui->MostrarNumerosSemana->setChecked(z.MostrarNumerosSemana);
    ui->ComenzarDomingo->setChecked(z.ComenzarDomingo);
    ui->MostrarReloj->setChecked(ConfigUsuario.TXReloj.Mostrar);
}

void TFConfigurar::CargarFechas() {
    // Fills the three date sub-pages from TXAniversarios, TXCaducas and TXCumple. FormClose writes
    // these same controls back field by field, so a control added here needs its line there as
    // well.
    const TXAniversarios& a = ConfigUsuario.TXAniversarios;
    ui->ModAniverDiasAntelacion->setValue(a.Dias);
    ui->AniverMostrarDiarios->setChecked(a.AvisosContinuos);
    ui->AniverSonidoAvisar->setChecked(a.Sonido);
    ui->FicAniver->setText(a.FicSonido);
    ui->ModAniverPermanecer->setValue(a.Permanecer);
    ui->CheckAniverUnaVez->setChecked(a.MostrarUnaVez);
    const TXCaducas& c = ConfigUsuario.TXCaducas;
    ui->ModDiasCaduca->setValue(c.Dias);
    ui->CaducaAvisosDiarios->setChecked(c.AvisosContinuos);
    ui->CaducaSonidoAvisar->setChecked(c.Sonido);
    ui->FicCaduca->setText(c.FicSonido);
    ui->ModCaducaPermanecer->setValue(c.Permanecer);
    ui->CaducasEliminar->setChecked(c.Eliminar);
    ui->CheckCaducaUnaVez->setChecked(c.MostrarUnaVez);
    const TXCumple& u = ConfigUsuario.TXCumple;
    ui->ModDiasCumple->setValue(u.Dias);
    ui->CheckBox5->setChecked(u.AvisosContinuos);
    ui->CumpleAvisoSonido->setChecked(u.Sonido);
    ui->FicCumple->setText(u.FicSonido);
    ui->CumpleEnviarFelicita->setChecked(u.Felicitar);
    ui->FicFelicita->setText(u.FicFelicitar);
    ui->SujetoMensajeCumple->setText(u.SujetoMensaje);
    ui->ModCumplePermanecer->setValue(u.Permanecer);
    ui->CheckCumpleUnaVez->setChecked(u.MostrarUnaVez);
}

void TFConfigurar::CargarClima() {
    const TXClima& clima = ConfigUsuario.TXClima;
    ui->ActivarClima->setChecked(clima.Activo);
    // Signals are blocked while the country list is refilled and chosen. The country handler
    // therefore runs only once, through the explicit call below, and only when a country is
    // stored.
    const QSignalBlocker bloqueo(ui->SeleccionPais);
    ui->SeleccionPais->clear();
    bd_.BCA.RecorrerSQL(
        QStringLiteral("SELECT CODIGO, PAIS FROM CLIPais ORDER BY PAIS COLLATE ESPANOL"), {},
        [&](const TSentenciaVdr& f) {
            // The country name is shown and its code is kept as the item's data, which
            // SeleccionPaisChange reads.
            ui->SeleccionPais->addItem(f.ValorCrudo(1).toString(), f.ValorCrudo(0).toString());
        });
    // No country is chosen unless the stored one is found. If its name is missing, Seleccionar
    // leaves -1, SeleccionPaisChange finds no code, and the places stay empty.
    ui->SeleccionPais->setCurrentIndex(-1);
    if (!clima.Pais.isEmpty()) {
        Seleccionar(ui->SeleccionPais, clima.Pais);
        SeleccionPaisChange();
    }
    // The place is matched by name in the list the country call has just filled.
    // SeleccionLugarChange returns while loading, so it does not overwrite the stored code set
    // below.
    if (!clima.Lugar.isEmpty())
        Seleccionar(ui->SeleccionLugar, clima.Lugar);
    ui->Codigo->setText(clima.METAR);
    MostrarClima(clima);
    ui->MetarString->clear();
}

// Texts, arrow and picture are all drawn from a single TXClima, both at load and after a station
// read.
void TFConfigurar::MostrarClima(const TXClima& c) {
    PonerTextosClima(this, c);
    MostrarFlechaViento(c.DirViento);
    MostrarGraficoClima(c.Grafico);
}

// The label keeps its current arrow character in the "Caracter" property. That character goes to
// CaracterViento with the new direction to get the next one.
void TFConfigurar::MostrarFlechaViento(int grados) {
    const int actual = ui->DirViento->property("Caracter").toInt();
    const int c = CaracterViento(grados, actual);
    ui->DirViento->setProperty("Caracter", c);
    ui->DirViento->setText(FlechaViento(c));
    // Blue and bold, in a shade of blue that reads on the skin's window.
    QFont letra = ui->DirViento->font();
    letra.setBold(true);
    ui->DirViento->setFont(letra);
    PonerColorTexto(ui->DirViento, ColorLegible(Qt::blue, palette().color(QPalette::Window)));
}

void TFConfigurar::MostrarGraficoClima(int grafico) {
    // The picture depends on the stored code and the current hour. A failure to load clears the
    // picture and is logged, and the dialog carries on.
    const int n = NumeroGraficoClima(grafico, QTime::currentTime().hour());
    try {
        const TBibliotecaRecursos zentilo(QStringLiteral("Zentilo.rcc"), DirPrograma);
        ui->EtiTiempo->setPixmap(QPixmap::fromImage(zentilo.PNG(n)));
    } catch (const std::exception& e) {
        ui->EtiTiempo->clear();
        Registrar(e, QStringLiteral("Cargando imagen estado clima en inicio de configuración."));
    }
}

void TFConfigurar::CargarRestoPaginas() {
    const TXCorreo& m = ConfigUsuario.TXCorreo;
    ui->SMTPServidor->setText(m.ServidorSMTP);
    ui->SMTPPuerto->setText(QString::number(m.PuertoSMTP));
    ui->SMTPAutentica->setChecked(m.SMTPAutenticacion);
    ui->SMTPUsuario->setText(m.UsuarioSMTP);
    // A stored password is never shown back: the box holds a mark that keeps it.
    ui->SMTPPassword->setText(m.PasswordSMTP.isEmpty() ? QString() : MarcaPassword);
    // conMarca makes the textEdited handler strip the mark on the first keystroke. AplicarCorreo
    // keeps the stored password while the box holds exactly the mark.
    ui->SMTPPassword->setProperty("conMarca", !m.PasswordSMTP.isEmpty());
    ui->IncluirNombre->setChecked(m.IncluirNombre);
    ui->POPServidor->setText(m.ServidorPOP3);
    ui->POPPuerto->setText(QString::number(m.PuertoPOP3));
    ui->CuentaUsuario->setText(m.UsuarioPOP3);
    ui->CuentaPassword->setText(m.PasswordPOP3.isEmpty() ? QString() : MarcaPassword);
    ui->CuentaPassword->setProperty("conMarca", !m.PasswordPOP3.isEmpty());
    ui->POPEmail->setText(m.EmailPOP3);

    const TXCitas& c = ConfigUsuario.TXCitas;
    ui->AvisarCitas->setChecked(c.Avisar);
    ui->ModCitasMinutos->setValue(c.Minutos);
    ui->EliminarCitas->setChecked(c.Borrar);
    ui->ModCitasBorrarDias->setValue(c.BorrarDias);
    ui->CitasEmitirSonido->setChecked(c.Sonido);
    ui->FicSonCitas->setText(c.FicSonido);
    ui->ModCitasPermanecer->setValue(c.Permanecer);
    ui->ModLaboralDesde->setValue(c.LaboralDesde);
    ui->ModLaboralHasta->setValue(c.LaboralHasta);
    ui->DividirCitas->setCurrentIndex(c.DivisionHora);
    ui->TipoVisor->setCurrentIndex(c.TipoVisor);
    ui->CheckIndicadorCitasDiaCompleto->setChecked(c.MostrarEventos);

    const TXNotas& n = ConfigUsuario.TXNotas;
    // The stored name is then written into the edit text, so the box shows the name as it was
    // stored.
    ui->Fuente->setCurrentFont(QFont(n.Letra));
    ui->Fuente->setEditText(n.Letra);
    ui->Tamano->setValue(n.Tamano);
    ui->CheckConfirmarBorrado->setChecked(n.ConfirmarBorrado);
    ui->BarraFormatoActiva->setChecked(n.MenuActivo);
    ui->EliminarNotas->setChecked(n.Borrar);
    ui->ModBorrarNotasDias->setValue(n.BorrarDias);
    ui->CheckConfirmarBorrarCorta->setChecked(n.ConfirmarBorradoNotasCortas);

    const TXZentilo& z = ConfigUsuario.TXZentilo;
    ui->CheckJuevesSanto->setChecked(z.JuevesSanto);
    ui->CheckViernesSanto->setChecked(z.ViernesSanto);
    ui->CheckLunesdePascua->setChecked(z.LunesDePascua);

    ui->Actualizaciones->setChecked(ConfigUsuario.TXInicio.Actualizaciones);
    ui->EditWebSoporte->setText(ConfigUsuario.TXInicio.WebSoporte);
}

void TFConfigurar::CargarSkins() {
    const TXSkin& s = ConfigUsuario.TXSkin;
    ui->ListaSkins->clear();
    ui->ListaSkins->addItems(ListarSkins(DirSkins));
    // The match is case-insensitive and covers the whole name. With no match nothing is selected
    // and the preview stays empty.
    const auto elegidas = ui->ListaSkins->findItems(s.Nombre, Qt::MatchFixedString);
    if (!elegidas.isEmpty())
        ui->ListaSkins->setCurrentItem(elegidas.first());
    ListaSkinsChange();
    // The stored width is clamped to 0..4 before it selects an entry, and SkinPorAplicar compares
    // with the same clamp.
    ui->TamanoSkin->setCurrentIndex(qBound(0, s.Ancho, 4));
    ui->ResActual->setText(TextoTamano(principal_.Tamano()));
    if (const QScreen* p = QGuiApplication::primaryScreen())
        ui->ResPan->setText(TextoTamano(p->geometry().size()));
    ui->FontNameZentiloMensual->setCurrentFont(QFont(s.FontName));
    ui->FontNameZentiloMensual->setEditText(s.FontName);
    ui->FontSizeZentiloMensual->setValue(s.FontSize);
    PonerColor(ui->CTMes, s.FontColor);
    // Called directly rather than through the dispatcher, so cargando_ does not stop it. The month
    // control gets the stored font and colour as rule 12 would give them.
    principal_.Aplicar(12, {s.FontName, s.FontSize, QVariant::fromValue<qlonglong>(s.FontColor)});
    PonerColor(ui->CI, s.ColorInicial);
    PonerColor(ui->CF, s.ColorFinal);
    PonerColor(ui->CS, s.ColorFestivos);
    PonerColor(ui->CE, s.ColorEventos);
    // The stored Flat value shows inverted in the "draw borders" box.
    ui->DibujarBordes->setChecked(!ConfigUsuario.TXZentilo.Flat);
    ui->DibujarMalla->setChecked(ConfigUsuario.TXZentilo.Malla);
    ui->Transparente->setChecked(ConfigUsuario.TXZentilo.Transparente);
    ui->DibuIndi->setChecked(s.IndicadorEventos);
    ui->DibuBor->setChecked(s.BordeIndicador);
    // Any stored indicator type other than 0 shows as the second entry.
    ui->TipoIndi->setCurrentIndex(s.TipoIndicador == 0 ? 0 : 1);
    ui->CheckSkinables->setChecked(s.BordesSkinables);
}

void TFConfigurar::CargarSumadora() {
    const TXSumadora& s = ConfigUsuario.TXSumadora;
    ui->IVA->setValue(s.IVA);
    // True selects entry 0. On closing, the flag is true again only when the current text is
    // "General".
    ui->Formato->setCurrentIndex(s.Formato ? 0 : 1);
    ui->Decimales->setValue(s.Decimales);
    ui->SeparadorMiles->setChecked(s.Separador);
    ui->IncluirCabecera->setChecked(s.Cabecera);
    ui->L1->setText(s.L1);
    ui->L2->setText(s.L2);
    ui->L3->setText(s.L3);
    ui->L4->setText(s.L4);
    // Called directly because setting a value equal to the current one sends no change signal.
    FormatoChange();
    IncluirCabeceraClick();
}

void TFConfigurar::CargarPasswords() {
    MostrarPasswords();
}

void TFConfigurar::MostrarPasswords() {
    // The boxes show only the mark or nothing. Each pair of buttons allows just the action that
    // fits: set when no password is set, remove when one is.
    const bool general = HayPasswordEntrada(bd_);
    const bool contras = HayPasswordContras(bd_.BDUS);
    ui->EditPassGeneral->setText(general ? MarcaPassword : QString());
    ui->EditPassArchivoContras->setText(contras ? MarcaPassword : QString());
    ui->BotonQuitarPassGeneral->setEnabled(general);
    ui->BotonPonerPassGeneral->setEnabled(!general);
    ui->BotonQuitarPassContras->setEnabled(contras);
    ui->BotonPonerPassContras->setEnabled(!contras);
}

// Writes the model into the six boxes with each box's signals blocked, so redrawing never runs a
// rule.
void TFConfigurar::PonerOpcionesInicio() {
    const std::pair<QCheckBox*, TCasilla*> casillas[] = {
        {ui->CheckIniciarConSistema, &inicio_.ConSistema},
        {ui->BMinimizado, &inicio_.Minimizado},
        {ui->CheckIniciarFormatoReducido, &inicio_.Reducido},
        {ui->IniciarSiNota, &inicio_.SiNota},
        {ui->CheckMostrarSiNota, &inicio_.MostrarSiNota},
        {ui->CheckMinimizarAlCerrar, &inicio_.MinimizarAlCerrar}};
    for (auto [caja, casilla] : casillas) {
        const QSignalBlocker bloqueo(caja);
        caja->setChecked(casilla->Marcada);
        caja->setEnabled(casilla->Activa);
    }
}

void TFConfigurar::OpcionInicio(TOpcionInicio opcion, bool marcada) {
    // Boxes the rules do not drive may have been ticked by hand meanwhile.
    inicio_.SiNota.Marcada = ui->IniciarSiNota->isChecked();
    inicio_.MostrarSiNota.Marcada = ui->CheckMostrarSiNota->isChecked();
    // clic is left true, so the box's rule runs even when the model already held that tick. Then
    // the boxes are redrawn.
    inicio_.Marcar(opcion, marcada);
    PonerOpcionesInicio();
}

// Each dependent control follows its own box. The SMTP authentication group is hidden rather than
// disabled.
void TFConfigurar::ActivarSegunChecks() {
    ui->ModBorrarNotasDias->setEnabled(ui->EliminarNotas->isChecked());
    ui->FicAniver->setEnabled(ui->AniverSonidoAvisar->isChecked());
    ui->BuscarFicAniver->setEnabled(ui->AniverSonidoAvisar->isChecked());
    ui->GrupoAutenticacion->setVisible(ui->SMTPAutentica->isChecked());
    ui->FicCaduca->setEnabled(ui->CaducaSonidoAvisar->isChecked());
    ui->BuscarFicCaduca->setEnabled(ui->CaducaSonidoAvisar->isChecked());
    ui->ModCitasMinutos->setEnabled(ui->AvisarCitas->isChecked());
    ui->ModCitasBorrarDias->setEnabled(ui->EliminarCitas->isChecked());
    ui->FicSonCitas->setEnabled(ui->CitasEmitirSonido->isChecked());
    ui->BuscarFicSonCitas->setEnabled(ui->CitasEmitirSonido->isChecked());
    ui->FicCumple->setEnabled(ui->CumpleAvisoSonido->isChecked());
    ui->BuscarFicCumple->setEnabled(ui->CumpleAvisoSonido->isChecked());
    // The greeting file, its chooser, and the subject with its label all follow the single
    // send-greeting box.
    const bool felicitar = ui->CumpleEnviarFelicita->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(ui->FicFelicita), static_cast<QWidget*>(ui->BuscarFicFelicita),
          static_cast<QWidget*>(ui->EtiSujetoMensajeCumple),
          static_cast<QWidget*>(ui->SujetoMensajeCumple)})
        w->setEnabled(felicitar);
}

// --- the rules

void TFConfigurar::ModPermanecerAniversarios(QObject* sender) {
    // Nothing runs while the pages load, and a null sender is ignored. The rule comes from the
    // "Tag" property set in Conectar. A sender without that property gives 0, which falls to
    // default.
    if (cargando_ || !sender)
        return;
    const int regla = sender->property("Tag").toInt();
    // A control that is not a button, such as the indicator-type combo, reads as unticked.
    auto marcada = [sender] {
        auto* b = qobject_cast<QAbstractButton*>(sender);
        return b && b->isChecked();
    };
    switch (regla) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 23:
    case 28:
    case 39:
    case 40:
        // Display rules go straight to the main window with the tick. Nothing is stored here,
        // because FormClose reads these boxes later.
        principal_.Aplicar(regla, {marcada()});
        break;
    case 2:
    case 13:
    case 16:
    case 17:
    case 19:
    case 22:
    case 24:
    case 29:
    case 31:
        // These rules change only which controls are enabled.
        ActivarSegunChecks();
        break;
    case 9:
        OpcionInicio(TOpcionInicio::Reducido, marcada());
        break;
    case 10:
        // Rule 10 is shared by two boxes, so the sender decides which start option moved.
        OpcionInicio(sender == ui->BMinimizado ? TOpcionInicio::Minimizado
                                               : TOpcionInicio::MinimizarAlCerrar,
                     marcada());
        break;
    case 11:
        Restaurar();
        break;
    case 12:
        principal_.Aplicar(12, {ui->FontNameZentiloMensual->currentText(),
                                ui->FontSizeZentiloMensual->value(),
                                QVariant::fromValue<qlonglong>(ColorDe(ui->CTMes))});
        break;
    case 14:
        ProbarSonido(ui->FicAniver);
        break;
    case 15:
        // Restoring the colours switches the user colours off and lets the main window reapply the
        // configuration.
        ConfigUsuario.TXSkin.ColorUsuario = false;
        principal_.Aplicar(15, {});
        break;
    case 18:
        ProbarSonido(ui->FicCaduca);
        break;
    case 20: {
        TXSkin& s = ConfigUsuario.TXSkin;
        s.ColorUsuario = true;
        s.ColorInicial = ColorDe(ui->CI);
        s.ColorFinal = ColorDe(ui->CF);
        s.ColorEventos = ColorDe(ui->CE);
        s.ColorFestivos = ColorDe(ui->CS);
        principal_.Aplicar(20, {QVariant::fromValue<qlonglong>(s.ColorInicial),
                                QVariant::fromValue<qlonglong>(s.ColorFinal),
                                QVariant::fromValue<qlonglong>(s.ColorEventos),
                                QVariant::fromValue<qlonglong>(s.ColorFestivos)});
        // When the configuration file is open, the colours are also written at once to its [Skin]
        // section.
        if (IniConfiguracion) {
            const QString skin = QStringLiteral("Skin");
            IniConfiguracion->WriteColor(skin, QStringLiteral("Color Inicial"), s.ColorInicial);
            IniConfiguracion->WriteColor(skin, QStringLiteral("Color Final"), s.ColorFinal);
            IniConfiguracion->WriteColor(skin, QStringLiteral("Color Eventos"), s.ColorEventos);
            IniConfiguracion->WriteColor(skin, QStringLiteral("Color Festivos"), s.ColorFestivos);
        }
        break;
    }
    case 21:
        AplicarCorreo();
        break;
    case 25:
        ProbarSonido(ui->FicSonCitas);
        break;
    case 30:
        ProbarSonido(ui->FicCumple);
        break;
    case 33:
    case 35:
        PonerPassword(regla == 35);
        break;
    case 34:
    case 37:
        QuitarPassword(regla == 37);
        break;
    case 36:
        // The start model is updated and redrawn first. After that, the stored option and the
        // system start entry follow the tick.
        OpcionInicio(TOpcionInicio::ConSistema, marcada());
        ConfigUsuario.TXInicio.ConSistema = marcada();
        PonerInicioConSistema(marcada());
        break;
    case 38:
        ConfigUsuario.TXClima.Activo = marcada();
        principal_.Aplicar(38, {marcada()});
        break;
    // A text that is not recognised keeps the stored indicator type.
    case 41:
        principal_.Aplicar(41, {TipoIndicadorDeTexto(ui->TipoIndi->currentText(),
                                                     ConfigUsuario.TXSkin.TipoIndicador)});
        break;
    default:
        break;
    }
}

void TFConfigurar::ProbarSonido(QLineEdit* fichero) {
    const QString f = fichero->text().trimmed();
    // An empty box plays nothing. A missing file gives a warning through SonidoExiste. With no
    // player set, nothing plays.
    if (!f.isEmpty() && SonidoExiste(fichero) && Reproducir)
        Reproducir(f);
}

void TFConfigurar::Restaurar() {
    // The question defaults to No. Once the defaults are saved, sinGrabar_ makes done skip both
    // the pending skin and FormClose, so the dialog's old values do not overwrite the defaults.
    // The dialog is rejected, and then the program is ended.
    if (Prompter().Mensaje(MsgRestaurar, TTipoMensaje::Pregunta, TBotones::SiNo, TRespuesta::No,
                           this) != TRespuesta::Si)
        return;
    ConfiguracionPorDefecto();
    try {
        GrabarConfiguracion();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Restaurando valores por defecto."));
    }
    // The skin changer is an outside program; without it the default skin comes at the next start.
    EjecutarAplic(QLatin1Char('"') + DirPrograma + QStringLiteral("Z00.exe\" CambioSkin Estandar"),
                  false);
    sinGrabar_ = true;
    reject();
    principal_.Terminar();
}

void TFConfigurar::AplicarCorreo() {
    // What cannot work is said where it was typed, and nothing of the account is stored.
    auto refusar = [this](const QString& texto, QLineEdit* caja) {
        Prompter().Avisar(texto, this);
        ui->TABS->setCurrentWidget(ui->TabCorreo);
        caja->setFocus();
        caja->selectAll();
    };
    // Both ports are checked before anything is stored, and the fallback 0 marks a port that is
    // not valid. An empty e-mail address is allowed.
    for (QLineEdit* puerto : {ui->SMTPPuerto, ui->POPPuerto})
        if (PuertoDeTexto(puerto->text(), 0) == 0)
            return refusar(QStringLiteral("El puerto «%1» no es válido: escriba un número entre "
                                          "1 y 65535.")
                               .arg(puerto->text().trimmed()),
                           puerto);
    const QString email = ui->POPEmail->text().trimmed();
    if (!email.isEmpty() && !DireccionCorreoValida(email))
        return refusar(QStringLiteral("La dirección de correo «%1» no es válida.").arg(email),
                       ui->POPEmail);
    TXCorreo& c = ConfigUsuario.TXCorreo;
    c.ServidorSMTP = ui->SMTPServidor->text();
    c.UsuarioSMTP = ui->SMTPUsuario->text();
    // A box that still holds exactly the mark keeps the stored password. Anything else replaces
    // it, and that includes an empty box.
    if (ui->SMTPPassword->text() != MarcaPassword)
        c.PasswordSMTP = ui->SMTPPassword->text();
    c.PuertoSMTP = PuertoDeTexto(ui->SMTPPuerto->text(), c.PuertoSMTP);
    c.SMTPAutenticacion = ui->SMTPAutentica->isChecked();
    c.IncluirNombre = ui->IncluirNombre->isChecked();
    c.ServidorPOP3 = ui->POPServidor->text();
    c.UsuarioPOP3 = ui->CuentaUsuario->text();
    if (ui->CuentaPassword->text() != MarcaPassword)
        c.PasswordPOP3 = ui->CuentaPassword->text();
    c.EmailPOP3 = ui->POPEmail->text();
    c.PuertoPOP3 = PuertoDeTexto(ui->POPPuerto->text(), c.PuertoPOP3);
    // The ports are shown back as they were stored, so " 587 " becomes "587".
    ui->SMTPPuerto->setText(QString::number(c.PuertoSMTP));
    ui->POPPuerto->setText(QString::number(c.PuertoPOP3));
    try {
        GrabarCorreo(bd_.BDUS, c);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando datos de correo."));
        Prompter().MostrarError(QStringLiteral("No se ha podido guardar la cuenta de correo."),
                                this);
    }
}

void TFConfigurar::PonerPassword(bool contras) {
    QString primera, segunda;
    // Asks twice and repeats until both entries match and each has six or more characters. Every
    // warning is shown before the next try. Cancelling either prompt leaves without changing
    // anything.
    for (;;) {
        if (!Prompter().PedirTexto(QStringLiteral("Nuevo Password"), QStringLiteral("Password:"),
                                   primera, true, this) ||
            !Prompter().PedirTexto(QStringLiteral("Nuevo Password"),
                                   QStringLiteral("Repita el password:"), segunda, true, this))
            return;
        const QStringList avisos = AvisosPasswordNuevo(primera, segunda);
        for (const QString& a : avisos)
            Prompter().Avisar(a, this);
        if (avisos.isEmpty())
            break;
    }
    try {
        if (contras)
            PonerPasswordContras(bd_.BDUS, primera);
        else
            PonerPasswordEntrada(bd_, primera);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando password."));
        Prompter().MostrarError(QStringLiteral("No se ha podido guardar el password."), this);
    }
    // The typed text is overwritten with zeros once it is no longer needed.
    primera.fill(QChar(0));
    segunda.fill(QChar(0));
    MostrarPasswords();
}

void TFConfigurar::QuitarPassword(bool contras) {
    // Runs only while the box shows that a password is set. The typed password is passed to the
    // removal call, and any exception is only logged.
    if ((contras ? ui->EditPassArchivoContras : ui->EditPassGeneral)->text().trimmed().isEmpty())
        return;
    QString escrito;
    if (!Prompter().PedirTexto(QStringLiteral("Password"), QStringLiteral("Password:"), escrito,
                               true, this))
        return;
    try {
        if (contras)
            QuitarPasswordContras(bd_.BDUS, escrito);
        else
            QuitarPasswordEntrada(bd_, escrito);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Eliminando password."));
    }
    escrito.fill(QChar(0));
    MostrarPasswords();
}

// --- handlers of their own

void TFConfigurar::BotonRecrearArchContrasClick() {
    // The question defaults to No. On a failure the cursor is restored before the error box, and
    // the password view is left as it was.
    if (Prompter().Mensaje(MsgRecrearContras, TTipoMensaje::Pregunta, TBotones::SiNo,
                           TRespuesta::No, this) != TRespuesta::Si)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RecrearContras(bd_.BDUS);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Creando Archivo de Contraseñas."));
        QApplication::restoreOverrideCursor();
        Prompter().MostrarError(
            QStringLiteral("No se ha podido crear el archivo de contraseñas; sus datos siguen "
                           "como estaban."),
            this);
        return;
    }
    QApplication::restoreOverrideCursor();
    MostrarPasswords();
}

void TFConfigurar::SeleccionPaisChange() {
    const QString codigo = ui->SeleccionPais->currentData().toString();
    // The places are refilled with their signals blocked, so SeleccionLugarChange does not
    // overwrite the station code. The list ends with nothing selected.
    const QSignalBlocker bloqueo(ui->SeleccionLugar);
    ui->SeleccionLugar->clear();
    if (codigo.isEmpty())
        return;
    Guardado(QStringLiteral("Filtrando estaciones de clima."), [&] {
        bd_.BCA.RecorrerSQL(
            QStringLiteral(
                "SELECT LUGAR, ICAO FROM METAR WHERE PAIS = ? ORDER BY LUGAR COLLATE ESPANOL"),
            {codigo}, [&](const TSentenciaVdr& f) {
                ui->SeleccionLugar->addItem(f.ValorCrudo(0).toString(), f.ValorCrudo(1).toString());
            });
    });
    ui->SeleccionLugar->setCurrentIndex(-1);
}

void TFConfigurar::SeleccionLugarChange() {
    // Copies the chosen place's code into the station box, except while loading.
    if (cargando_)
        return;
    ui->Codigo->setText(ui->SeleccionLugar->currentData().toString());
}

void TFConfigurar::bsSkinButton1Click() {
    // Only one read runs at a time, so a click during a read does nothing.
    if (lecturaClima_.Ocupada())
        return;
    // If no connection test is set, that counts as no connection.
    if (!HayConexion || !HayConexion()) {
        Prompter().Avisar(MsgSinConexion, this);
        return;
    }
    const QString codigo = ui->Codigo->text().trimmed();
    if (!CodigoEstacionValido(codigo)) {
        Prompter().Avisar(MsgCodigoEstacion, this);
        return;
    }
    // The cursor, the disabled button and the placeholder arrow stay until ClimaLeido runs. If the
    // dialog closes first, the destructor gives the cursor back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->bsSkinButton1->setEnabled(false);
    ui->MetarString->clear();
    MostrarFlechaViento(-1);
    ui->DirViento->setProperty("Caracter", 159);
    ui->DirViento->setText(FlechaViento(159));
    // The station is read on a worker: the dialog answers meanwhile, and closing it cuts the
    // read.
    const QString plantilla = PlantillaMetar;
    lecturaClima_.Lanzar<std::shared_ptr<TWeather>>(
        this,
        [plantilla, estacion = codigo.toUpper()](TParadaTarea& parada) {
            auto lectura = std::make_shared<TWeather>();
            lectura->PlantillaURL = plantilla;
            lectura->ObtenerDesdeWeb(estacion, &parada.Cancelar, &parada.Corte);
            return lectura;
        },
        [this, codigo](std::shared_ptr<TWeather> lectura) { ClimaLeido(*lectura, codigo); },
        LimiteLectura);
}

void TFConfigurar::ClimaLeido(TWeather& lectura, const QString& codigo) {
    // A failed read is shown and logged, but the steps below still run.
    if (!lectura.Leida) {
        ui->MetarString->setText(MsgErrorEstacion);
        if (LogErrores)
            LogErrores->X(MsgErrorEstacion);
    } else {
        ui->MetarString->setText(lectura.CadenaMETAR);
    }
    try {
        TVDBQuery q(&bd_.BCA, QStringLiteral("SELECT Latitud, Longitud, UpperAirElevation FROM "
                                             "METAR WHERE ICAO = ?"));
        // The code is upper-cased, as it was for the worker.
        q.Params << codigo.toUpper();
        q.Open();
        if (!q.Eof())
            lectura.UbicacionEstacion =
                QStringLiteral("%1 %2 %3M")
                    .arg(q.GetValue(QStringLiteral("Latitud")).toString(),
                         q.GetValue(QStringLiteral("Longitud")).toString(),
                         q.GetValue(QStringLiteral("UpperAirElevation")).toString());
    } catch (const std::exception&) {
        // The place is only shown.
    }
    TXClima& clima = ConfigUsuario.TXClima;
    // The chosen texts and the code are stored with the reading, then shown and saved, and a save
    // failure is only logged. The button and the cursor are given back last.
    GuardarLecturaClima(lectura, ui->SeleccionPais->currentText(),
                        ui->SeleccionLugar->currentText(), ui->Codigo->text(), clima);
    MostrarClima(clima);
    try {
        GrabarClima();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando datos de clima."));
    }
    ui->bsSkinButton1->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TFConfigurar::CheckIndicadorCitasDiaCompletoClick() {
    // The all-day indicator acts on the main window at once, except while loading.
    if (!cargando_)
        principal_.CitasDiaCompleto(ui->CheckIndicadorCitasDiaCompleto->isChecked());
}

void TFConfigurar::CheckSkinablesClick() {
    if (cargando_)
        return;
    const bool b = ui->CheckSkinables->isChecked();
    ConfigUsuario.TXSkin.BordesSkinables = b;
    // The current skin is copied, only its border flag is changed, and it is set again.
    TSkinData s = SkinActual();
    s.BordesSkinables = b;
    EstablecerSkin(s);
}

void TFConfigurar::BotonImportarClick() {
    const QString fichero = Prompter().FicheroAbrir(QStringLiteral("Abrir Fichero"), QString(),
                                                    QStringLiteral("Archivos *.CSV (*.csv)"), this);
    if (fichero.isEmpty())
        return;
    repaint();
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) {
        Prompter().MostrarError(QStringLiteral("No se puede leer el fichero ") + fichero, this);
        return;
    }
    const QList<QString> lineas = LineasFicheroCSV(f.readAll());
    // The bar runs from 0 to the number of lines, with at least 1 so an empty file still has a
    // range. It moves only from empty to full.
    ui->Barra->setRange(0, std::max<int>(1, lineas.size()));
    ui->Barra->setValue(0);
    const TLecturaSantoral lectura = LeerSantoral(lineas);
    try {
        // Only the valid lines are written. If writing throws, no line counts as imported and the
        // bar goes back to empty.
        ImportarSantoral(DirPrograma, lectura.Validas);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Importando santoral."));
        Prompter().MostrarError(
            QStringLiteral("No se ha podido escribir el santoral en %1; no se ha importado "
                           "ninguna línea.")
                .arg(FicheroBCA),
            this);
        ui->Barra->setValue(0);
        return;
    }
    ui->Barra->setValue(ui->Barra->maximum());
    Prompter().Informar(MensajeImportacionSantoral(lectura), this);
}

void TFConfigurar::ListaSkinsChange() {
    const QListWidgetItem* item = ui->ListaSkins->currentItem();
    // With no item or no file the preview is empty. Otherwise the preview is scaled to fit 160x120
    // and keeps its proportions.
    const QString archivo = item ? ArchivoSkin(DirSkins, item->text()) : QString();
    const QImage vista =
        archivo.isEmpty() || !QFileInfo::exists(archivo) ? QImage() : VistaPreviaSkin(archivo);
    if (vista.isNull())
        ui->ImagenSkin->clear();
    else
        ui->ImagenSkin->setPixmap(QPixmap::fromImage(
            vista.scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TFConfigurar::SkinPorAplicar() const {
    const QListWidgetItem* item = ui->ListaSkins->currentItem();
    const TXSkin& s = ConfigUsuario.TXSkin;
    // A skin is pending when a line is chosen and either its trimmed name differs from the stored
    // one (ignoring case) or the size differs from the clamped stored width.
    return item && (item->text().trimmed().compare(s.Nombre, Qt::CaseInsensitive) != 0 ||
                    ui->TamanoSkin->currentIndex() != qBound(0, s.Ancho, 4));
}

void TFConfigurar::SkinAplicarClick() {
    const QListWidgetItem* item = ui->ListaSkins->currentItem();
    if (!item)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TXSkin& s = ConfigUsuario.TXSkin;
    s.Nombre = item->text().trimmed();
    s.Ancho = ui->TamanoSkin->currentIndex();
    // The name and width are stored even when the skin file is missing, but the save and the apply
    // happen only when it exists. raise and activateWindow bring the dialog back to the front
    // after the main window is laid out again.
    if (QFileInfo::exists(ArchivoSkin(DirSkins, s.Nombre))) {
        Guardado(QStringLiteral("Aplicando skin."), [&] {
            GrabarConfiguracion();
            const QSize tamano = principal_.AplicarSkin();
            raise();
            activateWindow();
            ui->ResActual->setText(TextoTamano(tamano));
        });
    }
    QApplication::restoreOverrideCursor();
}

void TFConfigurar::FormatoChange() {
    // Decimals and the thousands separator apply only to the "Fijo" format.
    const bool fijo = ui->Formato->currentText() == QStringLiteral("Fijo");
    ui->Decimales->setEnabled(fijo);
    ui->EtiDecimales->setEnabled(fijo);
    ui->SeparadorMiles->setEnabled(fijo);
}

void TFConfigurar::IncluirCabeceraClick() {
    // The four header lines can be edited only while the header is included.
    for (QLineEdit* l : {ui->L1, ui->L2, ui->L3, ui->L4})
        l->setEnabled(ui->IncluirCabecera->isChecked());
}

// --- closing

void TFConfigurar::done(int resultado) {
    // A skin or size chosen and not applied yet is applied as the dialog closes, not dropped.
    if (!sinGrabar_ && SkinPorAplicar())
        SkinAplicarClick();
    // sinGrabar_ is set only by Restaurar. Because this check runs before QDialog::done, every way
    // of closing saves unless a reset was made.
    if (!sinGrabar_)
        FormClose();
    QDialog::done(resultado);
}

void TFConfigurar::FormClose() {
    TUsuario& u = ConfigUsuario;
    // Copies every page back into ConfigUsuario. The start options are read from their boxes,
    // except ConSistema, which rule 36 has already stored.
    u.TXAgenda.IniciarConPersonal = ui->MostrarEnAgenda->currentIndex() == 0;

    u.TXAniversarios.Dias = ui->ModAniverDiasAntelacion->value();
    u.TXAniversarios.AvisosContinuos = ui->AniverMostrarDiarios->isChecked();
    u.TXAniversarios.Sonido = ui->AniverSonidoAvisar->isChecked();
    u.TXAniversarios.FicSonido = ui->FicAniver->text();
    u.TXAniversarios.Permanecer = ui->ModAniverPermanecer->value();
    u.TXAniversarios.MostrarUnaVez = ui->CheckAniverUnaVez->isChecked();
    u.TXCaducas.Dias = ui->ModDiasCaduca->value();
    u.TXCaducas.AvisosContinuos = ui->CaducaAvisosDiarios->isChecked();
    u.TXCaducas.Sonido = ui->CaducaSonidoAvisar->isChecked();
    u.TXCaducas.FicSonido = ui->FicCaduca->text();
    u.TXCaducas.Permanecer = ui->ModCaducaPermanecer->value();
    u.TXCaducas.Eliminar = ui->CaducasEliminar->isChecked();
    u.TXCaducas.MostrarUnaVez = ui->CheckCaducaUnaVez->isChecked();
    u.TXCumple.Dias = ui->ModDiasCumple->value();
    u.TXCumple.AvisosContinuos = ui->CheckBox5->isChecked();
    u.TXCumple.Sonido = ui->CumpleAvisoSonido->isChecked();
    u.TXCumple.FicSonido = ui->FicCumple->text();
    u.TXCumple.Felicitar = ui->CumpleEnviarFelicita->isChecked();
    u.TXCumple.FicFelicitar = ui->FicFelicita->text();
    u.TXCumple.SujetoMensaje = ui->SujetoMensajeCumple->text();
    u.TXCumple.Permanecer = ui->ModCumplePermanecer->value();
    u.TXCumple.MostrarUnaVez = ui->CheckCumpleUnaVez->isChecked();

    TXZentilo& z = u.TXZentilo;
    z.Sabados = ui->CheckSabadosFestivos->isChecked();
    z.MostrarHoroscopo = ui->MostrarHoroscopo->isChecked();
    z.Malla = ui->DibujarMalla->isChecked();
    z.MostrarNumerosSemana = ui->MostrarNumerosSemana->isChecked();
    z.ComenzarDomingo = ui->ComenzarDomingo->isChecked();
    z.Flat = !ui->DibujarBordes->isChecked();
    z.Transparente = ui->Transparente->isChecked();
    z.JuevesSanto = ui->CheckJuevesSanto->isChecked();
    z.ViernesSanto = ui->CheckViernesSanto->isChecked();
    z.LunesDePascua = ui->CheckLunesdePascua->isChecked();

    TXCitas& c = u.TXCitas;
    c.Avisar = ui->AvisarCitas->isChecked();
    c.Minutos = ui->ModCitasMinutos->value();
    c.Borrar = ui->EliminarCitas->isChecked();
    c.BorrarDias = ui->ModCitasBorrarDias->value();
    c.Sonido = ui->CitasEmitirSonido->isChecked();
    c.FicSonido = ui->FicSonCitas->text();
    c.DivisionHora = ui->DividirCitas->currentIndex();
    c.Permanecer = ui->ModCitasPermanecer->value();
    c.LaboralDesde = ui->ModLaboralDesde->value();
    c.LaboralHasta = ui->ModLaboralHasta->value();
    c.TipoVisor = ui->TipoVisor->currentIndex();
    c.MostrarEventos = ui->CheckIndicadorCitasDiaCompleto->isChecked();

    TXInicio& i = u.TXInicio;
    i.MostrarSiNota = ui->CheckMostrarSiNota->isChecked();
    i.SiNota = ui->IniciarSiNota->isChecked();
    i.Actualizaciones = ui->Actualizaciones->isChecked();
    i.Reducido = ui->CheckIniciarFormatoReducido->isChecked();
    i.Minimizado = ui->BMinimizado->isChecked();
    i.MinimizarAlCerrar = ui->CheckMinimizarAlCerrar->isChecked();
    i.WebSoporte = ui->EditWebSoporte->text();

    TXNotas& n = u.TXNotas;
    n.Letra = ui->Fuente->currentText();
    n.Tamano = ui->Tamano->value();
    n.ConfirmarBorrado = ui->CheckConfirmarBorrado->isChecked();
    n.MenuActivo = ui->BarraFormatoActiva->isChecked();
    n.Borrar = ui->EliminarNotas->isChecked();
    n.BorrarDias = ui->ModBorrarNotasDias->value();
    n.ConfirmarBorradoNotasCortas = ui->CheckConfirmarBorrarCorta->isChecked();

    u.TXReloj.Mostrar = ui->MostrarReloj->isChecked();
    u.TXSantoral.Mostrar = ui->MostrarSantoral->isChecked();

    TXSkin& s = u.TXSkin;
    s.FontName = ui->FontNameZentiloMensual->currentText();
    s.FontSize = ui->FontSizeZentiloMensual->value();
    s.FontColor = ColorDe(ui->CTMes);
    s.IndicadorEventos = ui->DibuIndi->isChecked();
    s.BordeIndicador = ui->DibuBor->isChecked();
    s.BordesSkinables = ui->CheckSkinables->isChecked();
    s.TipoIndicador = TipoIndicadorDeTexto(ui->TipoIndi->currentText(), s.TipoIndicador);

    TXSumadora& m = u.TXSumadora;
    // VAT is kept to one decimal, so 7.96 becomes 8.0 and 7.94 becomes 7.9.
    m.IVA = std::round(ui->IVA->value() * 10) / 10;
    m.Formato = ui->Formato->currentText() == QStringLiteral("General");
    m.Decimales = ui->Decimales->value();
    m.Separador = ui->SeparadorMiles->isChecked();
    m.Cabecera = ui->IncluirCabecera->isChecked();
    m.L1 = ui->L1->text();
    m.L2 = ui->L2->text();
    m.L3 = ui->L3->text();
    m.L4 = ui->L4->text();

    try {
        GrabarConfiguracion();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando configuración."));
    }
    // The Easter holidays reach the main window only here, after the save attempt, even when
    // saving failed.
    principal_.FestivosPascua(z.JuevesSanto, z.ViernesSanto, z.LunesDePascua);
}

void RegistrarConfigurar(TAbridorModulos& abridores) {
    // The opener does nothing without a main window or without its databases. principal is
    // declared outside the inner block, so it outlives the dialog that keeps a reference to it.
    abridores.Configurar = [](QWidget* padre) {
        auto principal = PrincipalZentilo();
        if (!principal || !FZentilo->BasesDatos())
            return;
        {
            // The dialog is destroyed at the end of this block, before the appointment warnings
            // resume. FZentilo is checked again after the dialog closes.
            TFConfigurar dialogo(*FZentilo->BasesDatos(), *principal, padre);
            dialogo.exec();
        }
        // "Avisar de las citas" counts from now on.
        if (FZentilo)
            FZentilo->ReanudarAvisosCitas();
    };
}
