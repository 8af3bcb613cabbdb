// Data-aware controls: a data source that carries one dataset to its controls, and the field
// link each control owns. Our datasets do not raise events, so whoever moves, edits, opens or
// closes a dataset tells its source (AvisarCambioDatos / AvisarCambioEstado).
#pragma once

#include "vdbdataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

class TDataSourceVdr : public QObject {
    Q_OBJECT
public:
    explicit TDataSourceVdr(QObject* parent = nullptr) : QObject(parent) {}

    // The dataset is not owned; clear it before it is destroyed.
    TDataSetVdr* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSetVdr* ds);
    // Typing into a browsing dataset puts it into edit state.
    bool AutoEdit = true;

    // The dataset is in edit state after the call (or already in edit or insert state).
    bool Edit();
    // The current row moved or one of its fields changed.
    void AvisarCambioDatos() { emit CambioDatos(); }
    // Opened, closed, edit, insert, post or cancel.
    void AvisarCambioEstado() { emit CambioEstado(); }

signals:
    void CambioDatos();
    void CambioEstado();

private:
    TDataSetVdr* FDataSet = nullptr;
};

// The link between one control and one field of its source's dataset. Owned by the control;
// drops the source when the source is destroyed.
class TEnlaceCampo : public QObject {
    Q_OBJECT
public:
    explicit TEnlaceCampo(QObject* parent = nullptr) : QObject(parent) {}

    TDataSourceVdr* DataSource() const { return FFuente; }
    void SetDataSource(TDataSourceVdr* fuente);
    const QString& FieldName() const { return FCampo; }
    void SetFieldName(const QString& campo);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool valor);

    TDataSetVdr* DataSet() const;
    // A source with an open dataset.
    bool Active() const;
    // The named field exists in the open dataset.
    bool TieneCampo() const;
    TTipoCampo TipoCampo() const;
    bool Editing() const;
    bool CanModify() const { return !FReadOnly; }
    // Puts the dataset into edit state when allowed; true when it is in edit or insert state.
    bool Edit();
    void Modified() { FModificado = true; }
    // Calls OnUpdateData when the control changed the field since the last data change.
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnActiveChange;
    std::function<void()> OnUpdateData;

private:
    void Estado();
    void Datos();

    QPointer<TDataSourceVdr> FFuente;
    QString FCampo;
    bool FReadOnly = false;
    bool FModificado = false;
    bool FActivo = false;
    bool FEditando = false;
};
