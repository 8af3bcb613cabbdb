/*
 * Edits one task in a modal dialog, either a new task for a given project or an existing one.
 * PrepararNueva or PrepararEdicion fills the controls under the cargando_ flag, so the signals
 * that setup raises do not enable Aceptar. After that, any edit of the description, priority,
 * dates or percentage enables it and pulls typed dates back to the start date. OKButtonClick reads
 * the controls through LeerTarea, writes the task through the shared store and accepts. NuevaTarea
 * and EditarTarea build the dialog on the stack, run it and report whether the task was written.
 */
#include "UTareasPropiedades.h"

#include "Constantes.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "ui_UTareasPropiedades.h"
#include "vdrlog.h"

#include <QRegularExpression>

// Spaces are stripped before matching, so "5/ 3/2024" reads as day 5, month 3, year 2024, while
// "12/ / " fails. TryEncodeDate rejects dates that cannot exist, such as 31/02/2024.
bool LeerFechaMascara(const QString& texto, TDateTime& fecha) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    QString limpio = texto;
    limpio.remove(u' ');
    const QRegularExpressionMatch m = forma.match(limpio);
    // The captures are day, month and year, and they are passed in the order year, month, day.
    return m.hasMatch() && TryEncodeDate(m.captured(3).toInt(), m.captured(2).toInt(),
                                         m.captured(1).toInt(), fecha);
}

TFTareasPropiedades::TFTareasPropiedades(TAlmacenTareas& almacen, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFTareasPropiedades>()), almacen_(almacen) {
    ui->setupUi(this);
    FormCreate();
}

TFTareasPropiedades::~TFTareasPropiedades() = default;

void TFTareasPropiedades::FormCreate() {
    AplicarSkin(this);
    ui->Prioridad->addItems({QStringLiteral("Muy Alta"), QStringLiteral("Alta"),
                             QStringLiteral("Normal"), QStringLiteral("Baja"),
                             QStringLiteral("Muy Baja")});
    try {
        const TBibliotecaRecursos vdr(QStringLiteral("vdr.rcc"), DirPrograma);
        ui->Image1->setIcon(QPixmap::fromImage(vdr.PNG(16012)));
    } catch (const std::exception&) {
        // The dialog works without its help picture.
    }
    // QLineEdit::textEdited fires only on typing, so the setText calls in NoAntesDelInicio do not
    // call back in. The combo and text signals also fire when the Preparar methods change them,
    // which is why cargando_ exists.
    connect(ui->Prioridad, &QComboBox::currentIndexChanged, this, [this] { PrioridadChange(); });
    connect(ui->Texto, &QPlainTextEdit::textChanged, this, [this] { PrioridadChange(); });
    connect(ui->Estimado, &QLineEdit::textEdited, this, [this] { PrioridadChange(); });
    connect(ui->Completado, &QLineEdit::textEdited, this, [this] { PrioridadChange(); });
    connect(ui->Comple, &QSlider::valueChanged, this, [this] { CompleChange(); });
    connect(ui->OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(ui->Image1, &QToolButton::clicked, this, [this] { Image1Click(); });
}

void TFTareasPropiedades::showEvent(QShowEvent* e) {
    ui->OKButton->setEnabled(false);
    QDialog::showEvent(e);
    // What the user types first is the description.
    ui->Texto->setFocus(Qt::OtherFocusReason);
}

// cargando_ stays true until every control is set, so the clear and setValue calls cannot enable
// Aceptar. With hoy on 10/03/2024, the due and completed dates both show 11/03/2024.
void TFTareasPropiedades::PrepararNueva(const QString& proyecto, TDateTime hoy) {
    cargando_ = true;
    nueva_ = true;
    tarea_ = TTarea();
    tarea_.PROYECTO = proyecto;
    tarea_.FECHA = DateOf(hoy);
    ui->Texto->clear();
    ui->FechaInicio->setText(FormatoFecha(tarea_.FECHA));
    ui->NombreProyecto->setText(proyecto);
    // Index 2 is "Normal" in the list FormCreate adds.
    ui->Prioridad->setCurrentIndex(2);
    ui->Estimado->setText(FormatoFecha(tarea_.FECHA + 1));
    ui->Completado->setText(FormatoFecha(tarea_.FECHA + 1));
    ui->Comple->setValue(0);
    ui->Barra->setValue(0);
    ui->OKButton->setEnabled(false);
    cargando_ = false;
}

void TFTareasPropiedades::PrepararEdicion(const TTarea& t) {
    cargando_ = true;
    nueva_ = false;
    tarea_ = t;
    // The time part is dropped so that a date typed in the mask, which has none, is not seen as
    // earlier than the start on the same day.
    tarea_.FECHA = DateOf(t.FECHA);
    ui->Texto->setPlainText(t.NOTAS);
    ui->FechaInicio->setText(FormatoFecha(tarea_.FECHA));
    // Stored values outside the combo or slider range are clamped to the nearest end.
    ui->Prioridad->setCurrentIndex(qBound(0, t.PRIORIDAD, 4));
    ui->Estimado->setText(FormatoFecha(DateOf(t.FECHADUE)));
    ui->Completado->setText(FormatoFecha(DateOf(t.FECHACOMPLETA)));
    ui->NombreProyecto->setText(t.PROYECTO);
    ui->Comple->setValue(qBound(0, t.COMPLETADO, 100));
    ui->Barra->setValue(ui->Comple->value());
    ui->OKButton->setEnabled(false);
    cargando_ = false;
}

// Text that does not read yet is left alone, and LeerTarea reports it when Aceptar is pressed.
void TFTareasPropiedades::NoAntesDelInicio(QLineEdit* edit) {
    TDateTime f;
    if (LeerFechaMascara(edit->text(), f) && f < tarea_.FECHA)
        edit->setText(FormatoFecha(tarea_.FECHA));
}

void TFTareasPropiedades::PrioridadChange() {
    if (cargando_)
        return;
    ui->OKButton->setEnabled(true);
    NoAntesDelInicio(ui->Estimado);
    NoAntesDelInicio(ui->Completado);
}

void TFTareasPropiedades::CompleChange() {
    ui->Barra->setValue(ui->Comple->value());
    if (!cargando_)
        ui->OKButton->setEnabled(true);
}

// Starting from tarea_ keeps the ID and start date, which no control edits.
bool TFTareasPropiedades::LeerTarea(TTarea& t, QString& error) const {
    t = tarea_;
    const struct {
        QLineEdit* edit;
        TDateTime* destino;
        const char* nombre;
    } fechas[] = {{ui->Estimado, &t.FECHADUE, "estimado"},
                  {ui->Completado, &t.FECHACOMPLETA, "completado"}};
    for (const auto& f : fechas)
        if (!LeerFechaMascara(f.edit->text(), *f.destino)) {
            error = QStringLiteral("La fecha de %1 \"%2\" no es una fecha válida.")
                        .arg(QLatin1String(f.nombre), f.edit->text());
            return false;
        }
    // The clamp runs again here, so a written task never has a due or completed date before its
    // start.
    t.FECHADUE = std::max(t.FECHADUE, t.FECHA);
    t.FECHACOMPLETA = std::max(t.FECHACOMPLETA, t.FECHA);
    t.NOTAS = ui->Texto->toPlainText();
    t.PRIORIDAD = ui->Prioridad->currentIndex();
    t.PROYECTO = ui->NombreProyecto->text();
    t.COMPLETADO = ui->Comple->value();
    // A new task always reaches the store with ID 0, whatever tarea_ held.
    if (nueva_)
        t.ID = 0;
    return true;
}

void TFTareasPropiedades::OKButtonClick() {
    TTarea t;
    QString error;
    if (!LeerTarea(t, error)) {
        // Nothing is written with a date that cannot be read.
        Prompter().Avisar(error, this);
        return;
    }
    // On a store failure the dialog stays open with the edits intact, so the user can try again.
    try {
        almacen_.GuardarTarea(t);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Grabando tarea."));
        Prompter().MostrarError(QStringLiteral("No se pudo grabar la tarea."), this);
        return;
    }
    accept();
}

// OKButtonClick leaves the dialog unaccepted when a date cannot be read or the store fails. Only
// then is the edit recorded as discarded, naming the first unreadable date edit, or an empty field
// name when both dates read.
void TFTareasPropiedades::GuardarAlTerminarSesion() {
    if (!ui->OKButton->isEnabled())
        return;
    OKButtonClick();
    if (result() == QDialog::Accepted)
        return;
    QString campo;
    TDateTime fecha = 0;
    for (const QLineEdit* e : {ui->Estimado, ui->Completado})
        if (campo.isEmpty() && !LeerFechaMascara(e->text(), fecha))
            campo = e->objectName();
    RegistrarEdicionDescartada(QStringLiteral("Tareas"), campo);
}

void TFTareasPropiedades::Image1Click() {
    MostrarAyuda(QStringLiteral("Tareas.Nueva.htm"));
}

bool NuevaTarea(TAlmacenTareas& almacen, const QString& proyecto, QWidget* padre) {
    TFTareasPropiedades FTareasPropiedades(almacen, padre);
    FTareasPropiedades.PrepararNueva(proyecto, Date());
    return FTareasPropiedades.exec() == QDialog::Accepted;
}

bool EditarTarea(TAlmacenTareas& almacen, const TTarea* actual, QWidget* padre) {
    if (!actual)
        return false;
    TFTareasPropiedades FTareasPropiedades(almacen, padre);
    FTareasPropiedades.PrepararEdicion(*actual);
    return FTareasPropiedades.exec() == QDialog::Accepted;
}
