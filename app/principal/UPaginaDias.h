// Page PDias of the main window's notebook: international days, years and decades of a date.
#pragma once

#include "PaginaDiferida.h"
#include "vdrfecha.h"

class TBasesDatos;
class TVDBTable;
class QLabel;

#include <QString>
#include <QUrl>
#include <QVector>
#include <array>
#include <memory>

namespace Ui {
class TPaginaDias;
}

// One international day, year or decade as a label shows it: its text and its web address.
struct TEntradaInternacional {
    QString Texto;
    QString Direccion;
    bool operator==(const TEntradaInternacional&) const = default;
};

// Labels of each group on the page; further matches are not shown.
inline constexpr int MaxDiasInternacionales = 5;
inline constexpr int MaxAnosInternacionales = 4;
inline constexpr int MaxDeceniosInternacionales = 8;

struct TInternacionales {
    QVector<TEntradaInternacional> Dias;
    QVector<TEntradaInternacional> Anos;
    QVector<TEntradaInternacional> Decenios;
};

// What falls on a date in the open tables TDI (fixed days), TSI (weekday rules), TAI (years)
// and TCI (decades, text "DESDE-HASTA  TEXTO"), each group cut at its number of labels.
// The tables are left without filter.
TInternacionales BuscarInternacionales(TVDBTable& tdi, TVDBTable& tsi, TVDBTable& tai,
                                       TVDBTable& tci, TDateTime fecha);

// The address a page may open: http or https with a host; empty for anything else
// (file:, javascript:, mailto:, blank...).
QUrl DireccionWebPermitida(const QString& direccion);
// Opens a web page from inside the program: the web window's opener (AbridoresModulos().Web)
// once it is plugged in, the desktop's browser until then; the one place the pages open
// addresses. False, and nothing opened, for an address that is not allowed.
bool AbrirDireccionWeb(const QString& direccion, QWidget* padre = nullptr);

class TPaginaDias : public TPaginaDiferida {
    Q_OBJECT
public:
    explicit TPaginaDias(QWidget* parent = nullptr);
    ~TPaginaDias() override;

    // Fills the international days, years and decades of a date from the reference tables.
    void Mostrar(TBasesDatos& bd, TDateTime fecha);
    // Fills the labels: D1-D5, A1-A4, C1-C8 in order, the rest hidden and empty.
    void Mostrar(const TInternacionales& datos);

    static constexpr int NumEtiquetas =
        MaxDiasInternacionales + MaxAnosInternacionales + MaxDeceniosInternacionales;
    // The address kept for label i (0 = D1 ... 16 = C8).
    const QString& Direccion(int i) const { return FDirecciones.at(i); }
    // Days filled by the last Mostrar.
    int DiasMostrados() const { return FDiasMostrados; }

    // A click on label i opens its own address.
    void BotonClick(int i);
    // The page's help button.
    void Image1Click();

protected:
    void CrearFormulario() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<Ui::TPaginaDias> ui;
    void Vaciar();
    void Rellenar(int primera, int cuantas, const QVector<TEntradaInternacional>& filas);

    std::array<QLabel*, NumEtiquetas> FEtiquetas{};
    std::array<QString, NumEtiquetas> FDirecciones;
    int FDiasMostrados = 0;
};
