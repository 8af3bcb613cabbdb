// Skinned edit boxes: digits only within bounds, Enter moves on, a full box moves on
// (TVDRBSFEdit); the same bound to a text field (TVDRBSFDBEdit). And the data-aware list whose
// wheel pages through its dataset (TVDRSkinDBLookupListBox).
#pragma once

#include "vdredit.h"
#include "vdrfuentedatos.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

// The plain edit's behaviour (vdredit.h), kept sound: a numeric box stays digits only when
// text is pasted, a full box moves on only after a key that typed into it, and a number too
// long to read still meets the upper bound.
class TVDRBSFEdit : public TvdrEdit {
    Q_OBJECT
public:
    explicit TVDRBSFEdit(QWidget* parent = nullptr);

    void SetNumerico(bool valor);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    // The last key press typed into the box (its release may complete it).
    bool FTecleado = false;
};

class TVDRBSFDBEdit : public TVDRBSFEdit {
    Q_OBJECT
public:
    explicit TVDRBSFDBEdit(QWidget* parent = nullptr);

    TDataSourceVdr* DataSource() const { return FEnlace->DataSource(); }
    void SetDataSource(TDataSourceVdr* fuente) { FEnlace->SetDataSource(fuente); }
    QString DataField() const { return FEnlace->FieldName(); }
    void SetDataField(const QString& campo) { FEnlace->SetFieldName(campo); }
    TEnlaceCampo& Enlace() { return *FEnlace; }

private:
    // Only text fields are shown and written.
    bool CampoDeTexto() const;
    void DataChange();
    void EditingChange();
    void ActiveChange();
    void Cambio();
    void UpdateData();

    TEnlaceCampo* FEnlace;
    // Set while the control writes the field's value into itself.
    bool FEscribiendo = false;
};

// The base list shows RowCount rows of the dataset of ListSource around its current row
// (the active row); a click makes the clicked row current. Its scroll bar stands for the whole
// dataset; the arrow keys, Page Up/Down, Home and End move through it.
class TVDRSkinDBLookupListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TVDRSkinDBLookupListBox(QWidget* parent = nullptr);

    TDataSourceVdr* ListSource() const { return FFuente; }
    void SetListSource(TDataSourceVdr* fuente);
    const QString& ListField() const { return FCampoLista; }
    void SetListField(const QString& campo);
    const QString& KeyField() const { return FCampoClave; }
    void SetKeyField(const QString& campo) { FCampoClave = campo; }
    // The key of the current row (null without a dataset or a row).
    QVariant KeyValue() const;

    int RowCount() const { return FFilas; }
    void SetRowCount(int filas);
    // As many rows as the list's height holds: now (or, not shown yet, once shown), whenever it
    // is resized and whenever its rows' height is known.
    void FilasSegunAlto();
    // Index of the current row among the shown ones (from 0).
    int ActiveRow() const { return FActiva; }
    // Reads the shown rows again; the source's data changes call it.
    void Refrescar();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TDataSetVdr* DataSet() const { return FFuente ? FFuente->DataSet() : nullptr; }
    // Moves the dataset by `n` rows (fewer at either end); returns how many it moved.
    int MoverPor(int n);
    // MoverPor for the user: the source hears of the move. False when nothing moved.
    bool Desplazar(int n);
    void ActualizarBarra();
    void Pulsado(QListWidgetItem* item);

    QPointer<TDataSourceVdr> FFuente;
    QString FCampoLista;
    QString FCampoClave;
    int FFilas = 7;
    bool FSegunAlto = false;
    int FAltoUsado = 0;
    // Position (RecNo) of the first shown row, and the current row's index among them.
    int FPrimera = 1;
    int FActiva = 0;
    QScrollBar* FBarra;
};
