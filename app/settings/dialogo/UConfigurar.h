// The settings dialog FConfigurar: every page loads from the settings (read again from the ini
// file) and from Data.db, many controls act at once on the main window, and closing copies
// the controls back and writes the ini file. The rules live in ReglasConfigurar.h, the work on
// stored data in AccionesConfigurar.h.
#pragma once

#include "ReglasConfigurar.h"
#include "vdrtarea.h"

#include <QDialog>
#include <chrono>
#include <functional>
#include <memory>

namespace Ui {
class TFConfigurar;
}

class QComboBox;
class QLineEdit;
class TWeather;
class TBasesDatos;
class TPrincipalConfigurar;
struct TAbridorModulos;

class TFConfigurar : public QDialog {
    Q_OBJECT
public:
    TFConfigurar(TBasesDatos& bd, TPrincipalConfigurar& principal, QWidget* padre = nullptr);
    ~TFConfigurar() override;

    std::unique_ptr<Ui::TFConfigurar> ui;
    // Set while the controls are filled: the rules do nothing meanwhile.
    bool Cargando() const { return cargando_; }
    QString CarpetaBackups;

    // Platform services tests replace: playing a sound file, the network check and the
    // address the weather reports are read from.
    std::function<void(const QString& fichero)> Reproducir;
    std::function<bool()> HayConexion;
    QString PlantillaMetar;
    // The total time "Obtener Datos" gives its station, all its exchanges together.
    std::chrono::milliseconds LimiteLectura = kLimiteLecturaRed;

    // The shared handler of the rules, by the sender's Tag.
    void ModPermanecerAniversarios(QObject* sender);
    void BotonRecrearArchContrasClick();
    void bsSkinButton1Click();
    void SeleccionPaisChange();
    void SeleccionLugarChange();
    void CheckIndicadorCitasDiaCompletoClick();
    void CheckSkinablesClick();
    void BotonImportarClick();
    void ListaSkinsChange();
    void SkinAplicarClick();
    // The skin list or size shows a choice other than the one in force.
    bool SkinPorAplicar() const;
    void FormatoChange();
    void IncluirCabeceraClick();
    // Whether "Obtener Datos" still waits for its station.
    bool LeyendoClima() const { return lecturaClima_.Ocupada(); }

protected:
    void done(int resultado) override;

private:
    void FormCreate();
    void FormClose();
    void CargarImagenesPaginas();
    void MostrarListaPaginas();
    void Conectar();
    void CargarGeneral();
    void CargarFechas();
    void CargarClima();
    void CargarRestoPaginas();
    void CargarSkins();
    void CargarSumadora();
    void CargarPasswords();
    void MostrarClima(const TXClima& clima);
    void MostrarFlechaViento(int grados);
    void MostrarGraficoClima(int grafico);
    void OpcionInicio(TOpcionInicio opcion, bool marcada);
    void PonerOpcionesInicio();
    void ActivarSegunChecks();
    void PonerPassword(bool contras);
    void QuitarPassword(bool contras);
    void MostrarPasswords();
    void AplicarCorreo();
    void Restaurar();
    void ProbarSonido(QLineEdit* fichero);
    // Whether the box's sound file exists (an empty box is no file); says so when it does not.
    bool SonidoExiste(QLineEdit* fichero);
    void ElegirFichero(QLineEdit* destino, const QString& filtro);
    // Runs a loading block; a failure is logged with its context and the dialog goes on.
    void Guardado(const QString& contexto, const std::function<void()>& paso);

    TBasesDatos& bd_;
    TPrincipalConfigurar& principal_;
    TOpcionesInicio inicio_;
    bool cargando_ = true;
    bool sinGrabar_ = false; // the program ends after a reset: nothing is copied back
    void ClimaLeido(TWeather& lectura, const QString& codigo);
    // Last: it goes first, cutting a read that still runs.
    TTareaRed lecturaClima_;
};

// The dialog while it is open.
extern TFConfigurar* FConfigurar;

// Plugs the settings dialog into the main window's openers.
void RegistrarConfigurar(TAbridorModulos& abridores);
