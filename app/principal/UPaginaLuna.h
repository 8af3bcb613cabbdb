// Page PLuna of the main window's notebook: moon phases, seasons, distances and eclipses.
#pragma once

#include "PaginaDiferida.h"
#include "eclipses.h"
#include "vdrfecha.h"

#include <QString>
#include <array>
#include <memory>

namespace Ui {
class TPaginaLuna;
}

// How season instants and eclipses are written on the page.
inline const QString FormatoInstanteLuna = QStringLiteral("dd/mm/yyyy \"a las\" hh:nn:ss");

// Everything the page shows for a local date and time, as local times.
struct TDatosLuna {
    // Dates given to the pictures: the next new and full moon, the next first quarter less
    // two days and the next last quarter plus two days (a crescent and a waning crescent).
    TDateTime Nueva = 0, Creciente = 0, Llena = 0, Menguante = 0;
    QString EtiNueva, EtiCreciente, EtiLlena, EtiMenguante;
    QString DisSol, DisLuna;
    QString EclipSolar, EclipNoSolar;
};

TDatosLuna CalcularDatosLuna(TDateTime fechaLocal);

// The four season labels of a year, in the order Primavera, Verano, Otono, Invierno. In the
// south the March equinox opens autumn and the September equinox spring.
std::array<QString, 4> TextosEstaciones(int anyo, bool norte);

// An eclipse as its label shows it: the instant and its kind in double quotes.
QString TextoEclipse(const TEclipse& eclipse);

class TPaginaLuna : public TPaginaDiferida {
    Q_OBJECT
public:
    explicit TPaginaLuna(QWidget* parent = nullptr);
    ~TPaginaLuna() override;

    // Fills phases, seasons, distances and eclipses from a date, for the hemisphere set.
    void Mostrar(TDateTime fecha);

    // The hemisphere boxes: set the setting, turn the pictures and write the seasons.
    void HNorteClick();
    void HSurClick();

signals:
    // The moon pictures turned: 0 in the north, 2 (180°) in the south. The main window turns
    // its own moon with them.
    void RotacionCambiada(int rotacion);

protected:
    void CrearFormulario() override;

private:
    std::unique_ptr<Ui::TPaginaLuna> ui;
    void AplicarHemisferio(bool norte);
    // The boxes, the pictures' turn and the seasons, without telling the main window.
    void PintarHemisferio(bool norte);
    void Rellenar(const TDatosLuna& d);

    int FAnyo = 0;
};
