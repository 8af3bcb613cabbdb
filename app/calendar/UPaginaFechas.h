// The special-dates page (PFechas): four big buttons switch the inner notebook NB between the
// holidays (fixed and variable), anniversaries, birthdays and expiries, each list a grid with
// its buttons. The year calendar hosts the page; until it exists the page opens in a window of
// its own (AbrirFechasEspeciales).
#pragma once

#include "AlmacenFechas.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QPushButton;
class QToolButton;
class QTableWidget;

namespace Ui {
class TPaginaFechas;
}

// One list: its grid and buttons "Añadir.", "Borrar.", "Modificar.", "Exportar.",
// "Importar." and, for anniversaries, birthdays and expiries, "Informes." and
// "Previsualizar ventana de avisos.". Controls are named after the list: RejillaCumple,
// BtnAnadirCumple, BtnBorrarCumple ...
class TPanelFechas : public QWidget {
    Q_OBJECT
public:
    TPanelFechas(TVDBDatabase& bd, TListaFechas lista, QWidget* padre = nullptr);

    void Cargar();
    TListaFechas Lista() const { return lista_; }
    QTableWidget* Rejilla() const { return Rejilla_; }
    // The day new rows and the reminder preview start from.
    TDateTime Hoy = Date();

    void BtnAnadirClick();
    void BtnBorrarClick();
    // Delete pressed in the grid: every list asks first.
    void BorrarConTecla();
    void BtnModificarClick();
    void BtnExportarClick();
    void BtnImportarClick();
    void BtnInformesClick();
    void BtnPrevisualizarClick();

private:
    QPushButton* Boton(const QString& nombre, const QString& texto);
    // Runs an action that changes rows; a failure is logged and told, and the grid reloads.
    template <class F> bool Ejecutar(const QString& contexto, F&& accion);
    const TFilaFecha* Elegida() const;
    void Editar(const TFilaFecha* fila);
    void Borrar(bool conTecla);

    TVDBDatabase& bd_;
    TAlmacenFechas almacen_;
    TListaFechas lista_;
    TOrdenFechas orden_ = TOrdenFechas::Fecha;
    QList<TFilaFecha> filas_;
    QTableWidget* Rejilla_;
    // A cell click arms Borrar and Modificar once, so they act on a row just chosen.
    bool armado_ = false;
};

class TPaginaFechas : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaFechas(TVDBDatabase& bd, QWidget* padre = nullptr);
    ~TPaginaFechas() override;

    // 0 holidays, 1 anniversaries, 2 birthdays, 3 expiries (the big buttons' tags 20 to 23).
    void MostrarPagina(int pagina);
    TPanelFechas* Panel(TListaFechas lista) const;

private:
    QList<QToolButton*> BotonesGrandes() const;

    std::unique_ptr<Ui::TPaginaFechas> ui;
    QList<TPanelFechas*> paneles_;
};

// Deletes the past expiry dates when [Caducas] "Eliminar" is set.
void BorrarCaducasVencidas(TVDBDatabase& bd);
// The page in a window of its own ("Fechas Señaladas"), on the sub-page asked for. Deletes
// the past expiry dates first when [Caducas] "Eliminar" is set.
void AbrirFechasEspeciales(QWidget* padre, TVDBDatabase& bd, int subPagina);
