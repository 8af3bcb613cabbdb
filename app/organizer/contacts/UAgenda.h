// The contacts window: the personal and company address books side by side with their
// groups, the name list filtered by group and letter, and the card or edit page of the
// chosen contact. The data rules live in TAlmacenAgenda; this form only wires them.
#pragma once

#include "AlmacenAgenda.h"
#include "edicionencurso.h"
#include "vdrfuentedatos.h"

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <functional>
#include <memory>

namespace Ui {
class TFAgenda;
}
class QAbstractButton;
class QLabel;
class QWidget;
struct TAbridorModulos;

class TFAgenda : public QDialog, public TEdicionEnCurso {
    Q_OBJECT
public:
    // bdus: Data.db; bca: Zentilo.cdb for the countries (null or closed: no countries).
    TFAgenda(TVDBDatabase& bdus, TVDBDatabase* bca, QWidget* padre = nullptr);
    ~TFAgenda() override;

    // Window state, as other windows read it.
    QString AgendaActiva; // "PERSONAL" or "EMPRESAS"
    QString GrupoActivo;
    QString LetraActiva; // "A".."Z" or the soft hyphen
    QString FiltroIndice;
    QString ModoFicha; // "Añadir", "Modificar" or empty
    QString GrupoEditado;
    QString PieCompleto;
    // Whether the computer is online before the mailing opens; the system's answer when unset.
    std::function<bool()> ComprobarConexion;

    TAlmacenAgenda& Almacen() { return FAlmacen; }
    TLibro Libro() const;
    // The book's index table as the name list shows it.
    TVDBTable& IndiceActivo();

    void FormCreate();
    // The handler of the toolbar, the menu, the letters and the list, by the sender's Tag.
    void OpcionesMenu(QObject* sender);
    void CambiarAgenda();
    void CargarGrupos();
    void AplicarFiltro();
    void ActivarBotonesLetras();
    void MostrarFicha();
    void ModificarFicha();
    void EditarFicha();
    void CancelarEdicion();
    void BotonAceptarPersonalClick();
    void BotonAceptarEmpresasClick();
    void GuardarAlTerminarSesion() override;
    void BorrarElementoClick();
    void LlamarNumeroTelefono(QObject* sender);
    void ModificarGrupo1Click();
    void OpcBorrarElementosGrupoClick();
    void TABSChange();
    void ListaGrupos3ListBoxClick();
    void BotonAnadirGrupoClick();
    void BotonModificarGrupoClick();
    void BotonEliminarGrupoClick();
    void GrabarGrupo(const QString& respuesta);
    void PngSkinSpeedButton1Click();
    // Search page.
    void BotonIniciarBusquedaClick();
    void BotonBusquedaClick();
    void ListaEncontradosClick();
    void ListaEmpresasClick();
    // Report page.
    void InformeFichaClick();
    void InformeGruposClick();
    void BotonPrevisualizarClick();
    void OpcImportarListaCorreosSimpleClick();
    // Opens the address-book import (TFImportar) on the personal book.
    void ImportarLibretaClick();

    std::unique_ptr<Ui::TFAgenda> ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void CrearLetras();
    void CrearCampos();
    void ConectarControles();
    // The contact being edited, as Aceptar writes it; false (after the warning) when refused,
    // with the refused field's name in rechazado.
    bool Guardar(TLibro libro, QString* rechazado = nullptr);
    // Shows the contact's columns on the card / in the edit page of its book.
    void PintarFicha(TLibro libro, const TFicha& ficha);
    void PintarEdicion(TLibro libro, const TFicha& ficha);
    TFicha LeerEdicion(TLibro libro) const;
    void MostrarFoto(QLabel* destino, const QByteArray& jpeg, QPixmap* imagen);
    // The contact of the list's current row (0 with none).
    qint64 ContactoActual();
    // Runs one change of the store; a failure is logged and shown, and false returned.
    bool Cambio(const QString& contexto, const std::function<void()>& accion);
    void RefrescarIndice();
    // ListaGrupos takes the items of the group page's list, keeping GrupoActivo.
    void CopiarGruposALista();
    void AbrirVisor(const QPixmap& imagen, const QString& nombre);
    QWidget* Control(const QString& nombre) const;
    void CrearBusqueda();
    void Buscar(TLibro libro);
    void IrAEncontrado(TLibro libro);

    TAlmacenAgenda FAlmacen;
    TVDBDatabase* FBCA;
    TVDBTable AGIndicePer;
    TVDBTable AGIndiceEmp;
    TDataSourceVdr DSAGIndicePer;
    TDataSourceVdr DSAGIndiceEmp;
    QList<QAbstractButton*> FLetras; // BL1..BL26, then BL99
    // The contact shown on the card and the one being edited (0: a new one).
    qint64 FMostrado = 0;
    qint64 FEditado = 0;
    TFicha FFicha;
    // The edit page as it was painted: untouched, there is nothing to keep.
    TFicha FFichaSinCambios;
    QPixmap FImagenFicha;
    QPixmap FImagenEdicion;
    QVariant FFotoEditada;
};

extern TFAgenda* FAgenda;

// Creates the window into FAgenda on Data.db and Zentilo.cdb of the main window, shows it
// modally and frees it.
void AbrirAgenda(QWidget* padre);
void RegistrarAgenda(TAbridorModulos& abridores);
