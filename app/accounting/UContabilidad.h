// The home accounting window: accounts of seven kinds, and the entries page that books
// income, payments and transfers and shows each account's running balance. The work is
// done by TAlmacenContable; the window only wires it to its controls.
#pragma once

#include "AlmacenContable.h"
#include "ModeloApuntes.h"
#include "edicionencurso.h"
#include "informe.h"

#include <QDialog>
#include <memory>

class QAction;
class QMenuBar;
class QTableView;
struct TAbridorModulos;
namespace Ui {
class TFContabilidad;
}

extern const QString MsgImporteNoValido;
extern const QString MsgParticipacionesNoValidas;

class TFContabilidad : public QDialog, public TEdicionEnCurso {
    Q_OBJECT
public:
    // bdus: Data.db; bca: the reference database (bank names, card types), may be closed.
    TFContabilidad(TVDBDatabase& bdus, TVDBDatabase* bca, QWidget* padre = nullptr);
    ~TFContabilidad() override;

    TAlmacenContable& Almacen() { return almacen_; }
    QString ModoCuenta;

    // Accounts page.
    void OpcCuentas(int tag);
    void ListaBancosChange();
    void ListaCuentasListBoxClick();
    void NombreCuentaChange();
    void CodigoBancoExit();
    void BotonCuentaCrearClick();
    void BotonCuentaEditarClick();
    void BotonCuentaCancelarClick();
    void BotonCuentaAceptarClick();
    void BotonCuentaBorrarClick();
    void BotonCuentaDuplicarClick();
    void LimpiarCuenta();
    void ModoEdicionCuenta(bool activo);

    // Entries page.
    void OpcMenuApuntesClick(int tag);
    void ListaTipoCuentasOrigenClick();
    void ListaCuentasOrigenClick();
    void ListaTipoCuentasDestinoClick();
    void ListaCuentasDestinoClick();
    void AjustarApunte();
    void ModoEdicionApunte(bool activo);
    void LimpiarApunte();
    void BotonApuntesCrearClick();
    void BotonApuntesCancelarClick();
    void BotonApuntesAceptarClick();
    void BotonApuntesBorrarClick();
    void GridApuntesCellClick();
    // Shows the account's entries in the grid of its kind, the last one current; the date
    // of that last entry (0 when none).
    TDateTime FiltrarCuenta(const QString& nombreCompleto, const QString& codigo);

    // Situation and charts (UContabilidadGraficos.cpp).
    void BotonSituacionClick();
    void LstvCuentasClick();
    void bsSkinSpeedButton3Click();
    // The year boxes of the charts and reports reach every year that has entries.
    void AmpliarAnyos();
    void Ingresos1Click();
    void Gastos1Click();
    void BotonGraficoIGClick();
    void BotonGraficoIngresosClick();
    void BotonGraficoGastosClick();
    void lstvGraficosIngresosClick();
    void lstvGraficosGastosClick();
    // The hidden page of all income or all expenses.
    void bsSkinSpeedButton1Click();
    void cbMovimientosTipoChange();
    // Reports.
    void btnCuentaInformesClick();
    void Movimientos1Click();
    void btnInformeMovimientosClick();
    void btnImprimirInformeMovimientosClick();
    void OpcSituacionClick();
    void btnInformeIngresosClick();
    void Grficos2Click();
    void Ingresos4Click();
    void Gastos2Click();

    // The account or the entry being written, as their Aceptar writes them.
    void GuardarAlTerminarSesion() override;

    std::unique_ptr<Ui::TFContabilidad> ui;
    QMenuBar* MenuConta = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // A grid shown for the first time gets its width only then: its columns follow.
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void FormCreate();
    void CrearMenus();
    void CargarImagenes();
    void Conectar();
    QString TipoSeleccionado() const;
    QString TipoOrigen() const;
    void LlenarEntidades();
    void LlenarTarjetas();
    QTableView* GridOrigen() const;
    TModeloApuntes* ModeloOrigen() const;
    void AjustarColumnas();
    // Runs a change; a refusal or a failure is shown, and logged when it is not a refusal.
    bool Ejecutar(const QString& contexto, const std::function<void()>& accion);
    void NoDisponible();
    void ConectarGraficos();
    void GraficoConceptos(const QString& tipo);
    void Subconceptos(const QString& tipo);
    void MostrarInforme(const std::function<TInformePreparado()>& preparar);

    TVDBDatabase& bdus_;
    TVDBDatabase* bca_;
    TAlmacenContable almacen_;
    bool ocupado_ = false;
    TModeloApuntes modeloMovimientos_{TVistaApuntes::Movimientos};
    TModeloApuntes modeloFondos_{TVistaApuntes::Fondos};
    TModeloApuntes modeloPlanes_{TVistaApuntes::Planes};
    QList<TEntidad> entidades_;
};

// Creates the window sized like the main window, shows it modally and frees it.
void AbrirContabilidad(QWidget* padre);
// Plugs the window into the main window's openers.
void RegistrarContabilidad(TAbridorModulos& abridores);
