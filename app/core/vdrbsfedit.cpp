#include "vdrbsfedit.h"

#include "vdbtable.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {

// The declared length of a text column; 0 (no limit) and other datasets get the box's own
// limit, as a maximum length of 0 would let nothing be typed.
int LongitudCampo(const TDataSetVdr& ds, const QString& campo) {
    constexpr int sinLimite = 32767; // QLineEdit's own default
    const auto* tabla = dynamic_cast<const TVDBTable*>(&ds);
    const TColumnaDef* col = tabla ? tabla->Definicion().Columna(campo) : nullptr;
    return col && col->longitud > 0 ? col->longitud : sinLimite;
}

bool SoloDigitos(const QString& texto) {
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

TVDRBSFEdit::TVDRBSFEdit(QWidget* parent) : TvdrEdit(parent) {}

void TVDRBSFEdit::SetNumerico(bool valor) {
    TvdrEdit::SetNumerico(valor);
    // Pasting goes around the key filter: the validator keeps the box digits only there too.
    if (valor)
        setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    else
        setValidator(nullptr);
}

void TVDRBSFEdit::keyPressEvent(QKeyEvent* e) {
    const QString antes = text();
    TvdrEdit::keyPressEvent(e);
    FTecleado = text() != antes;
}

void TVDRBSFEdit::keyReleaseEvent(QKeyEvent* e) {
    // Arriving by Tab or moving the cursor in a full box must not push the focus on.
    const bool completar = AutoCompletar;
    AutoCompletar = completar && FTecleado;
    FTecleado = false;
    TvdrEdit::keyReleaseEvent(e);
    AutoCompletar = completar;
    // Digits beyond what a number holds are above any upper bound.
    bool ok = false;
    text().toLongLong(&ok);
    if (isEnabled() && Numerico() && !ok && !text().isEmpty() && SoloDigitos(text()) &&
        ValorMaximo != 0)
        setText(QString::number(ValorMaximo));
}

// ---- TVDRBSFDBEdit

TVDRBSFDBEdit::TVDRBSFDBEdit(QWidget* parent)
    : TVDRBSFEdit(parent), FEnlace(new TEnlaceCampo(this)) {
    FEnlace->OnDataChange = [this] { DataChange(); };
    FEnlace->OnEditingChange = [this] { EditingChange(); };
    FEnlace->OnActiveChange = [this] { ActiveChange(); };
    FEnlace->OnUpdateData = [this] { UpdateData(); };
    connect(this, &QLineEdit::textChanged, this, &TVDRBSFDBEdit::Cambio);
}

bool TVDRBSFDBEdit::CampoDeTexto() const {
    return FEnlace->TieneCampo() && FEnlace->TipoCampo() == TTipoCampo::VarChar;
}

void TVDRBSFDBEdit::DataChange() {
    setReadOnly(!FEnlace->CanModify());
    if (!CampoDeTexto() || FEnlace->DataSet()->State() != TEstadoDataSet::dsBrowse)
        return;
    const QScopedValueRollback<bool> escribiendo(FEscribiendo, true);
    TDataSetVdr* ds = FEnlace->DataSet();
    const bool nulo = ds->IsEmpty() || ds->FieldByName(DataField()).IsNull();
    const QString valor = nulo ? QString() : ds->FieldByName(DataField()).AsString();
    // Same text: setting it again would move the cursor while the user types.
    if (text() != valor)
        setText(valor);
    if (!nulo)
        setMaxLength(LongitudCampo(*ds, DataField()));
}

void TVDRBSFDBEdit::EditingChange() {
    if (CampoDeTexto() && FEnlace->DataSet()->State() == TEstadoDataSet::dsInsert)
        clear();
}

void TVDRBSFDBEdit::ActiveChange() {
    if (!FEnlace->Active())
        clear();
}

void TVDRBSFDBEdit::Cambio() {
    if (FEscribiendo || !FEnlace->CanModify() || !CampoDeTexto() || !FEnlace->Edit())
        return;
    FEnlace->Modified();
    FEnlace->UpdateRecord();
}

void TVDRBSFDBEdit::UpdateData() {
    if (!CampoDeTexto() || !FEnlace->Editing())
        return;
    TCampoVdr campo = FEnlace->DataSet()->FieldByName(DataField());
    if (text().isEmpty())
        campo.Clear();
    else
        campo.Set(text());
}

// ---- TVDRSkinDBLookupListBox

TVDRSkinDBLookupListBox::TVDRSkinDBLookupListBox(QWidget* parent)
    : QListWidget(parent), FBarra(new QScrollBar(Qt::Vertical, this)) {
    // The list holds only the shown rows; its own bar would stand for those alone.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FBarra->setObjectName(QStringLiteral("BarraLista"));
    setViewportMargins(0, 0, FBarra->sizeHint().width(), 0);
    connect(FBarra, &QScrollBar::valueChanged, this, [this](int valor) {
        TDataSetVdr* ds = DataSet();
        if (ds && ds->Active())
            Desplazar(valor + 1 - ds->RecNo());
    });
    connect(this, &QListWidget::itemClicked, this, &TVDRSkinDBLookupListBox::Pulsado);
    ActualizarBarra();
}

void TVDRSkinDBLookupListBox::resizeEvent(QResizeEvent* e) {
    QListWidget::resizeEvent(e);
    const QRect r = contentsRect();
    const int ancho = FBarra->sizeHint().width();
    FBarra->setGeometry(r.right() - ancho + 1, r.top(), ancho, r.height());
    if (FSegunAlto)
        FilasSegunAlto();
}

void TVDRSkinDBLookupListBox::ActualizarBarra() {
    TDataSetVdr* ds = DataSet();
    const bool hay = ds && ds->Active() && !ds->IsEmpty();
    // Set by the list, not by the user: the bar's own moves must not move the rows.
    const QSignalBlocker bloqueo(FBarra);
    FBarra->setRange(0, hay ? ds->RecordCount() - 1 : 0);
    FBarra->setPageStep(FFilas);
    FBarra->setValue(hay ? ds->RecNo() - 1 : 0);
    FBarra->setEnabled(hay && ds->RecordCount() > 1);
}

bool TVDRSkinDBLookupListBox::Desplazar(int n) {
    TDataSetVdr* ds = DataSet();
    if (ds == nullptr || !ds->Active() || ds->IsEmpty())
        return false;
    const TEstadoDataSet antes = ds->State();
    if (MoverPor(n) == 0)
        return false;
    // Moving off a row being edited posts it.
    if (ds->State() != antes)
        FFuente->AvisarCambioEstado();
    FFuente->AvisarCambioDatos();
    return true;
}

void TVDRSkinDBLookupListBox::keyPressEvent(QKeyEvent* e) {
    TDataSetVdr* ds = DataSet();
    const int total = ds && ds->Active() ? ds->RecordCount() : 0;
    int n = 0;
    switch (e->key()) {
    case Qt::Key_Up:
        n = -1;
        break;
    case Qt::Key_Down:
        n = 1;
        break;
    case Qt::Key_PageUp:
        n = -FFilas;
        break;
    case Qt::Key_PageDown:
        n = FFilas;
        break;
    case Qt::Key_Home:
        n = -total;
        break;
    case Qt::Key_End:
        n = total;
        break;
    default:
        QListWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    Desplazar(n);
}

void TVDRSkinDBLookupListBox::SetListSource(TDataSourceVdr* fuente) {
    if (FFuente == fuente)
        return;
    if (FFuente)
        disconnect(FFuente, nullptr, this, nullptr);
    FFuente = fuente;
    FPrimera = 1;
    if (fuente) {
        connect(fuente, &TDataSourceVdr::CambioDatos, this, &TVDRSkinDBLookupListBox::Refrescar);
        connect(fuente, &TDataSourceVdr::CambioEstado, this, &TVDRSkinDBLookupListBox::Refrescar);
        connect(fuente, &QObject::destroyed, this, [this] {
            FFuente = nullptr;
            Refrescar();
        });
    }
    Refrescar();
}

void TVDRSkinDBLookupListBox::SetListField(const QString& campo) {
    FCampoLista = campo;
    Refrescar();
}

void TVDRSkinDBLookupListBox::SetRowCount(int filas) {
    FFilas = qMax(1, filas);
    Refrescar();
}

void TVDRSkinDBLookupListBox::FilasSegunAlto() {
    FSegunAlto = true;
    // A list not shown has no height of its own yet: the resize its showing brings sizes it.
    if (!isVisible())
        return;
    // Before the first rows the font's estimate; their own height once drawn.
    const int fila = count() > 0 ? sizeHintForRow(0) : 0;
    FAltoUsado = fila > 0 ? fila : fontMetrics().height() + 4;
    const int filas = qMax(1, viewport()->height() / FAltoUsado);
    if (filas != FFilas)
        SetRowCount(filas);
}

QVariant TVDRSkinDBLookupListBox::KeyValue() const {
    TDataSetVdr* ds = DataSet();
    if (ds == nullptr || !ds->Active() || ds->IsEmpty() || !ds->HasField(FCampoClave))
        return {};
    return ds->GetValue(FCampoClave);
}

void TVDRSkinDBLookupListBox::Refrescar() {
    TDataSetVdr* ds = DataSet();
    // Reading the rows moves the cursor: never while a row is being edited (it would post).
    if (ds && ds->Active() && ds->State() != TEstadoDataSet::dsBrowse)
        return;
    clear();
    FActiva = 0;
    if (ds == nullptr || !ds->Active() || ds->IsEmpty() || !ds->HasField(FCampoLista)) {
        FPrimera = 1;
        ActualizarBarra();
        return;
    }
    const int actual = ds->RecNo();
    // The window follows the current row as little as it can and never runs past the end.
    if (actual < FPrimera)
        FPrimera = actual;
    if (actual >= FPrimera + FFilas)
        FPrimera = actual - FFilas + 1;
    FPrimera = qMax(1, qMin(FPrimera, ds->RecordCount() - FFilas + 1));
    FActiva = actual - FPrimera;
    MoverPor(-FActiva);
    for (int leidas = 0; leidas < FFilas; ++leidas) {
        addItem(ds->FieldByName(FCampoLista).AsString());
        if (leidas + 1 < FFilas && MoverPor(1) == 0)
            break;
    }
    MoverPor(actual - ds->RecNo());
    setCurrentRow(FActiva);
    ActualizarBarra();
    if (FSegunAlto && sizeHintForRow(0) > 0 && sizeHintForRow(0) != FAltoUsado)
        FilasSegunAlto();
}

int TVDRSkinDBLookupListBox::MoverPor(int n) {
    TDataSetVdr* ds = DataSet();
    const int inicio = ds->RecNo();
    for (int i = 0; i < qAbs(n); ++i) {
        const int antes = ds->RecNo();
        if (n > 0)
            ds->Next();
        else
            ds->Prior();
        if (ds->RecNo() == antes)
            break;
    }
    return ds->RecNo() - inicio;
}

void TVDRSkinDBLookupListBox::Pulsado(QListWidgetItem* item) {
    TDataSetVdr* ds = DataSet();
    if (ds == nullptr || !ds->Active())
        return;
    if (MoverPor(row(item) - FActiva) != 0)
        FFuente->AvisarCambioDatos();
}

void TVDRSkinDBLookupListBox::wheelEvent(QWheelEvent* e) {
    // Handled by the list itself only when it scrolled.
    e->ignore();
    QListWidget::wheelEvent(e);
    TDataSetVdr* ds = DataSet();
    if (e->isAccepted() || ds == nullptr || !ds->Active() || ds->IsEmpty())
        return;
    const QPoint giro = e->angleDelta();
    const int delta = giro.y() != 0 ? giro.y() : giro.x();
    if (delta == 0)
        return;
    const bool pagina = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    int n;
    if (delta < 0)
        n = pagina ? FFilas - FActiva : FFilas - FActiva + FFilas / 2 - 1;
    else
        n = pagina ? -FActiva - 1 : -FActiva - FFilas / 2;
    if (Desplazar(n))
        e->accept();
}
