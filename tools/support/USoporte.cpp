/*
 * Builds the support window and fills it once. The constructor sizes and centres the window,
 * connects the bar items and buttons to their slots, then calls FormCreate. FormCreate loads the
 * settings, skin and pictures, fills the log and configuration memos, shows Data.db's size and
 * version and the support link, and opens page 2. Bar clicks go through MostrarPagina, which keeps
 * the checked bar item in step with the notebook page. The copy and mail buttons act on the memos'
 * current text, and compaction refreshes the size shown afterwards; the non-widget work is done by
 * the InformeSoporte functions.
 */
#include "USoporte.h"

#include "ConstantesSoporte.h"
#include "InformeSoporte.h"
#include "conducta.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_USoporte.h"
#include "vdrenlace.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Bar items by page: pictures of "vdrg.rcc" (32 pixels) and the buttons' pictures (16).
constexpr int ImagenesBarra[] = {7632, 7432, 16532, 5832, 2532};
constexpr int ImagenCopiar = 4316;
constexpr int ImagenCorreo = 216;
constexpr int ImagenCompactar = 6116;

// The style hint lets Qt fall back to some fixed-width family when the named one is not installed.
QFont LetraMemo() {
    QFont f(QStringLiteral("Courier New"), 13);
    f.setStyleHint(QFont::Monospace);
    return f;
}

} // namespace

// Index i names notebook page i, so the order must follow both the notebook and the bar;
// PaginaActiva maps the current index through this list.
const QStringList TFSoporte::NombresPaginas = {
    QStringLiteral("Errores"), QStringLiteral("Configuracion"), QStringLiteral("Soporte"),
    QStringLiteral("BaseDatos"), QStringLiteral("Informacion")};

TFSoporte::TFSoporte(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TFSoporte>()) {
    ui->setupUi(this);
    ui->Errores->setFont(LetraMemo());
    ui->Configuracion->setFont(LetraMemo());
    ui->EnlaceWeb->Tipo = URL;
    ui->EnlaceWeb->setText(WebFabricante);
    ui->EnlaceCorreo->Tipo = EMAIL;
    ui->EnlaceCorreo->setText(CorreoSoporte);
    MAPI.ShowDialog = true;

    const QScreen* pantalla = QGuiApplication::primaryScreen();
    // Within the screen with the frame a window manager adds.
    const QSize tamano =
        (pantalla && pantalla->size().width() > 800 ? QSize(900, 675) : QSize(792, 571))
            .boundedTo(AreaCliente(this).size());
    // A fixed size stops the user from resizing the window.
    setFixedSize(tamano);
    // With no primary screen the window keeps its default position.
    if (pantalla)
        move(pantalla->availableGeometry().center() - rect().center());

    connect(ui->BarraPrincipalItems0, &QToolButton::clicked, this,
            &TFSoporte::BarraPrincipalSections0Items0Click);
    connect(ui->BarraPrincipalItems1, &QToolButton::clicked, this,
            &TFSoporte::BarraPrincipalSections0Items1Click);
    connect(ui->BarraPrincipalItems2, &QToolButton::clicked, this,
            &TFSoporte::BarraPrincipalSections0Items2Click);
    connect(ui->BarraPrincipalItems3, &QToolButton::clicked, this,
            &TFSoporte::BarraPrincipalSections0Items3Click);
    connect(ui->BarraPrincipalItems4, &QToolButton::clicked, this,
            &TFSoporte::BarraPrincipalSections0Items4Click);
    connect(ui->BotonCopiarPortapapeles, &QPushButton::clicked, this,
            &TFSoporte::BotonCopiarPortapapelesClick);
    connect(ui->BotonCopiarConfiguracion, &QPushButton::clicked, this,
            &TFSoporte::BotonCopiarConfiguracionClick);
    connect(ui->BotonEnviarErrorCorreo, &QPushButton::clicked, this,
            &TFSoporte::BotonEnviarErrorCorreoClick);
    // Both mail buttons share one slot, which always sends the configuration memo with the log
    // attached.
    connect(ui->BotonEnviarConfiguracionCorreo, &QPushButton::clicked, this,
            &TFSoporte::BotonEnviarErrorCorreoClick);
    connect(ui->BotonCompactar, &QPushButton::clicked, this, &TFSoporte::BotonCompactarClick);
    // The link's href is ignored; the stored address is opened, and only when it parsed as valid.
    connect(ui->Web, &QLabel::linkActivated, this, [this] {
        if (!direccionWeb_.isEmpty())
            AbrirUrlExterna(direccionWeb_);
    });
    // Every MAPI error shows the same message, whatever code is passed.
    MAPI.OnMapiError = [this](QObject*, int) {
        Prompter().MostrarError(MensajeErrorCorreo(), this);
    };

    // Runs last, once the widgets, connections and MAPI handler all exist.
    FormCreate();
}

TFSoporte::~TFSoporte() = default;

void TFSoporte::FormCreate() {
    // 1. Settings and the data folder.
    CargarConfiguracionSoporte();
    ui->EtiDirectorioBD->setText(DirDatos);

    // 2. Skin and pictures.
    UsarSkin(this, ArchivoSkin(DirSkins, ConfigUsuario.TXSkin.Nombre), DirPrograma,
             LogErrores.get());
    CargarImagenes();

    // 3. The log as it is on disk.
    const QString log = CarpetaUsuarioZentilo() + FicheroLog;
    // A missing log leaves the memo empty without a message; only an existing but unreadable log
    // is reported.
    if (QFileInfo::exists(log)) {
        QString texto;
        if (LeerTextoLog(log, texto))
            ui->Errores->setPlainText(texto);
        else
            Prompter().MostrarError(MensajeErrorLog(), this);
    }

    // 4-5. Size and report.
    MostrarTamanoBD();
    // The label and the report come from one snapshot of facts; an unknown version leaves the
    // label blank.
    const TDatosInforme datos = DatosInforme(this);
    ui->EtiVersionBD->setText(datos.VersionBD ? QString::number(*datos.VersionBD) : QString());
    ui->Configuracion->setPlainText(InformeConfiguracion(datos).join(QLatin1Char('\n')));

    // 6. The support page: its address, opened in the browser when the user asks for it.
    direccionWeb_ = DireccionSoporte(ConfigUsuario.TXInicio.WebSoporte);
    // The bad setting is HTML-escaped so its text cannot act as markup in the label. The href gets
    // the fully encoded form and the visible text the readable one.
    if (direccionWeb_.isEmpty())
        ui->Web->setText(QStringLiteral("La dirección de la web de soporte no es válida: ") +
                         ConfigUsuario.TXInicio.WebSoporte.toHtmlEscaped());
    else
        ui->Web->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(direccionWeb_.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                  direccionWeb_.toString().toHtmlEscaped()));
    // Opening on the support page does not launch the browser: only the bar item's click does.
    MostrarPagina(2);
}

void TFSoporte::CargarImagenes() {
    // A failure is logged and leaves the pictures not yet set, including all those after the
    // failing one, without icons; the window still opens.
    try {
        TBibliotecaRecursos r(QStringLiteral("vdrg.rcc"), DirPrograma);
        QToolButton* items[] = {ui->BarraPrincipalItems0, ui->BarraPrincipalItems1,
                                ui->BarraPrincipalItems2, ui->BarraPrincipalItems3,
                                ui->BarraPrincipalItems4};
        // Item i takes ImagenesBarra[i], so that array's order must follow the bar's.
        for (int i = 0; i < 5; ++i)
            items[i]->setIcon(IconoSkin(QPixmap::fromImage(r.PNG(ImagenesBarra[i]))));
        const QIcon copiar(QPixmap::fromImage(r.PNG(ImagenCopiar)));
        const QIcon correo(QPixmap::fromImage(r.PNG(ImagenCorreo)));
        ui->BotonCopiarPortapapeles->setIcon(copiar);
        ui->BotonCopiarConfiguracion->setIcon(copiar);
        ui->BotonEnviarErrorCorreo->setIcon(correo);
        ui->BotonEnviarConfiguracionCorreo->setIcon(correo);
        ui->BotonCompactar->setIcon(QPixmap::fromImage(r.PNG(ImagenCompactar)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de la ventana de soporte."));
    }
}

QString TFSoporte::PaginaActiva() const {
    // value returns an empty string for an index outside the list, such as -1 when the notebook
    // has no current page.
    return NombresPaginas.value(ui->N->currentIndex());
}

void TFSoporte::MostrarPagina(int indice) {
    ui->N->setCurrentIndex(indice);
    QToolButton* items[] = {ui->BarraPrincipalItems0, ui->BarraPrincipalItems1,
                            ui->BarraPrincipalItems2, ui->BarraPrincipalItems3,
                            ui->BarraPrincipalItems4};
    // indice must lie in 0 to 4, the five entries of items.
    items[indice]->setChecked(true);
}

void TFSoporte::BarraPrincipalSections0Items0Click() {
    MostrarPagina(0);
}

void TFSoporte::BarraPrincipalSections0Items1Click() {
    MostrarPagina(1);
}

void TFSoporte::BarraPrincipalSections0Items2Click() {
    MostrarPagina(2);
    // The page's content is the support web, which this desktop shows in its browser.
    if (!direccionWeb_.isEmpty())
        AbrirUrlExterna(direccionWeb_);
}

void TFSoporte::BarraPrincipalSections0Items3Click() {
    MostrarPagina(3);
}

void TFSoporte::BarraPrincipalSections0Items4Click() {
    MostrarPagina(4);
}

// selectAll then copy puts the whole text on the clipboard; clearing the selection afterwards
// leaves the text unselected with the caret at its end.
void TFSoporte::CopiarMemo(QPlainTextEdit* memo) {
    memo->selectAll();
    memo->copy();
    QTextCursor c = memo->textCursor();
    c.clearSelection();
    memo->setTextCursor(c);
}

void TFSoporte::BotonCopiarPortapapelesClick() {
    CopiarMemo(ui->Errores);
}

void TFSoporte::BotonCopiarConfiguracionClick() {
    CopiarMemo(ui->Configuracion);
}

void TFSoporte::BotonEnviarErrorCorreoClick() {
    // The body is the memo's text as it stands now, not a freshly built report.
    PrepararCorreoSoporte(MAPI, ui->Configuracion->toPlainText(),
                          CarpetaUsuarioZentilo() + FicheroLog);
    MAPI.Sendmail();
}

void TFSoporte::MostrarTamanoBD() {
    const std::optional<qint64> tamano = TamanoFichero(DirDatos + FicheroBDUS);
    ui->EtiTamanoBD->setText(tamano ? TextoTamano(*tamano) : QString());
}

void TFSoporte::BotonCompactarClick() {
    // The wait cursor covers the blocking pack, which may wait up to EsperaBloqueoMs for another
    // program's lock; it is restored before any error dialog appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = CompactarBD(DirDatos, DirPrograma, EsperaBloqueoMs);
    QApplication::restoreOverrideCursor();
    if (!ok)
        Prompter().MostrarError(MensajeErrorCompactar(), this);
    // Refreshed after success and failure alike, so the label shows the file as it now is.
    MostrarTamanoBD();
}
