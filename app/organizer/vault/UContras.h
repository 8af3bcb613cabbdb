// The password vault window: the tree of folders and entries, the selected entry's fields and
// note, the search with its history and the three printouts. It has no password logic: the
// opener hands it an open store.
#pragma once

#include "AlmacenContras.h"
#include "ModeloContras.h"
#include "PortapapelesSecreto.h"

#include <QDialog>
#include <memory>

class QTreeWidgetItem;
class TVDBDatabase;

namespace Ui {
class TFContras;
}

class TFContras : public QDialog {
    Q_OBJECT
public:
    TFContras(TAlmacenContras& almacen, TVDBDatabase& bd, QWidget* parent = nullptr);
    ~TFContras() override;

    std::unique_ptr<Ui::TFContras> ui;

    void ModoEdicion(bool editable);
    bool Editando() const { return editando_; }
    // The tree's commands.
    void NuevaCarpetaClick();
    void NuevoElementoClick();
    void BorrarCarpetaClick();
    void BorrarElementoClick();
    void ExpandirClick();
    void EditarClick();
    // A node's new name from the in-place edit; refused names are put back with a message.
    void ArbolEdited(QTreeWidgetItem* item, const QString& nuevo);
    // A drop of one node onto another (null: empty space).
    void ArbolDragDrop(QTreeWidgetItem* arrastrado, QTreeWidgetItem* destino);
    // Selects the node of that name (case-insensitive) and shows its row.
    bool SeleccionarNombre(const QString& nombre);
    void EntrarWebClick(bool conUsuario);
    void AbrirFicheroClick();
    void QuitarFicheroClick();
    void GuardarFicheroClick();
    void IniciarBusquedaClick();
    void ResultadoClick(const QString& nombre);
    void ActivarInformes();
    void ImprimirClick();
    void BotonBarraMenuClick(QObject* sender);
    // Writes the entry being edited.
    bool GuardarPendiente();

    QString CarpetaActual;
    bool ArbolExpandido = false;
    bool EventosNotaActivos = true;
    const TModeloContras& Modelo() const { return modelo_; }

protected:
    void done(int r) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormCreate();
    void RellenarArbol(const QString& seleccion);
    void MostrarNodo(int indice);
    void MostrarFila(const TFilaContras& fila);
    void LimpiarCampos();
    void MostrarCuentas();
    void NotaSelectionChange();
    void Nuevo(const QString& tipo);
    int NodoActual() const;
    QTreeWidgetItem* Item(const QString& nombre) const;

    TAlmacenContras& almacen_;
    TVDBDatabase& bd_;
    TModeloContras modelo_;
    TFilaContras fila_; // the shown entry, fields in clear
    bool hayFila_ = false;
    bool editando_ = false;
    bool cargando_ = false;
    TPortapapelesSecreto portapapeles_;
};
