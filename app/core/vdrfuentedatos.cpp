/*
 * TDataSourceVdr hands one dataset to its controls and re-emits the changes it is told of as
 * CambioDatos and CambioEstado. Each TEnlaceCampo listens to one source and turns those signals
 * into its control's callbacks. Estado compares the link's cached active and editing flags with
 * the dataset's state, so the callbacks fire only on a real transition. Datos discards any pending
 * change mark before OnDataChange runs. A control writes back by calling Modified and then
 * UpdateRecord, which runs OnUpdateData once.
 */
#include "vdrfuentedatos.h"

#include "vdberror.h"

void TDataSourceVdr::SetDataSet(TDataSetVdr* ds) {
    if (FDataSet == ds)
        return;
    FDataSet = ds;
    // Both signals are needed, because a new dataset changes the state as well as the current row.
    emit CambioEstado();
    emit CambioDatos();
}

bool TDataSourceVdr::Edit() {
    if (FDataSet == nullptr || !FDataSet->Active())
        return false;
    // A dataset already in edit or insert state is left as it is; only a browsing dataset with
    // AutoEdit is put into edit state.
    if (FDataSet->State() == TEstadoDataSet::dsBrowse && AutoEdit) {
        try {
            FDataSet->Edit();
        } catch (const EVDBError&) {
            // No current row (an empty set): nothing to edit.
            return false;
        }
        // The links only learn of the new edit state through this signal, since the dataset raises
        // no events.
        AvisarCambioEstado();
    }
    const TEstadoDataSet estado = FDataSet->State();
    return estado == TEstadoDataSet::dsEdit || estado == TEstadoDataSet::dsInsert;
}

void TEnlaceCampo::SetDataSource(TDataSourceVdr* fuente) {
    if (FFuente == fuente)
        return;
    if (FFuente)
        disconnect(FFuente, nullptr, this, nullptr);
    FFuente = fuente;
    if (fuente) {
        connect(fuente, &TDataSourceVdr::CambioEstado, this, &TEnlaceCampo::Estado);
        connect(fuente, &TDataSourceVdr::CambioDatos, this, &TEnlaceCampo::Datos);
        // The source going away is a change of state too: the control empties itself.
        connect(fuente, &QObject::destroyed, this, [this] {
            FFuente = nullptr;
            Estado();
        });
    }
    // Estado comes first so that OnActiveChange and OnEditingChange have run before the control
    // reads the row in Datos.
    Estado();
    Datos();
}

void TEnlaceCampo::SetFieldName(const QString& campo) {
    if (FCampo == campo)
        return;
    FCampo = campo;
    Datos();
}

void TEnlaceCampo::SetReadOnly(bool valor) {
    if (FReadOnly == valor)
        return;
    FReadOnly = valor;
    Datos();
}

TDataSetVdr* TEnlaceCampo::DataSet() const {
    return FFuente ? FFuente->DataSet() : nullptr;
}

bool TEnlaceCampo::Active() const {
    TDataSetVdr* ds = DataSet();
    return ds != nullptr && ds->Active();
}

bool TEnlaceCampo::TieneCampo() const {
    return Active() && !FCampo.isEmpty() && DataSet()->HasField(FCampo);
}

TTipoCampo TEnlaceCampo::TipoCampo() const {
    // The dataset must exist: callers check TieneCampo first, as CampoDeTexto does.
    return DataSet()->FieldType(FCampo);
}

bool TEnlaceCampo::Editing() const {
    if (!Active())
        return false;
    const TEstadoDataSet estado = DataSet()->State();
    return estado == TEstadoDataSet::dsEdit || estado == TEstadoDataSet::dsInsert;
}

bool TEnlaceCampo::Edit() {
    if (Editing())
        return true;
    if (!CanModify() || !FFuente)
        return false;
    return FFuente->Edit();
}

void TEnlaceCampo::UpdateRecord() {
    if (!FModificado)
        return;
    if (OnUpdateData)
        OnUpdateData();
    // The mark is cleared after the write, so a second UpdateRecord does nothing until Modified is
    // called again.
    FModificado = false;
}

void TEnlaceCampo::Estado() {
    const bool activo = Active();
    const bool editando = Editing();
    bool releer = false;
    if (activo != FActivo) {
        FActivo = activo;
        if (OnActiveChange)
            OnActiveChange();
        // For example, a dataset that was just opened is read at once, while a closed one is not.
        releer = activo;
    }
    if (editando != FEditando) {
        FEditando = editando;
        if (OnEditingChange)
            OnEditingChange();
        // Leaving edit state (post or cancel) may have changed what the row holds.
        releer = releer || !editando;
    }
    if (releer)
        Datos();
}

void TEnlaceCampo::Datos() {
    // Any typed change not yet written through UpdateRecord is dropped here.
    FModificado = false;
    if (OnDataChange)
        OnDataChange();
}
