// Page PReloj of the main window's notebook: clock synchronisation and its time-server tree.
#pragma once

#include "Constantes.h"
#include "PaginaDiferida.h"
#include "SincroReloj.h"
#include "vdrtarea.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TVDBTable;

class QTreeWidgetItem;

namespace Ui {
class TPaginaReloj;
}

// Shown when the server's time cannot be read.
extern const QString MsgErrorHora;

// A time server of table TSH: its country, host name and description.
struct TServidorHora {
    QString Pais;
    QString Dir;
    QString Descri = {};
};
// Every row of table TSH in table order; the table is left closed.
QList<TServidorHora> LeerServidoresHora(TVDBTable& tsh);
// One country of the tree with its hosts.
struct TPaisServidores {
    QString Pais;
    QStringList Servidores;
    bool operator==(const TPaisServidores&) const = default;
};
// The tree of the servers: countries in order of first appearance, each with its hosts in
// table order; country and host trimmed, rows with either empty left out.
QList<TPaisServidores> AgruparServidores(const QList<TServidorHora>& filas);

// "Última sincronización: dd/mm/yyyy" from [Reloj] Sincro Fecha ("yyyymmdd"); empty when the
// stored text is too short to hold a date.
QString TextoUltimaSincronizacion(const QString& sincroFecha);

class TPaginaReloj : public TPaginaDiferida {
    Q_OBJECT
public:
    explicit TPaginaReloj(QWidget* parent = nullptr);
    ~TPaginaReloj() override;

    // The server labels, the automatic-synchronisation box and the last synchronisation.
    void Mostrar(const TXReloj& reloj);
    // Fills the tree Arbol from the servers of TSH (kept, in table order, for the scan).
    void CargarServidores(const QList<TServidorHora>& filas);
    // The tree's pictures (ImgReloj): 0 a server, 1 a country, 2 a chosen country.
    void PonerImagenes(const QList<QPixmap>& imagenes);
    // The automatic-synchronisation box as the user left it.
    bool SincroAutomatica() const;
    // EtiSincro after a synchronisation of the given day.
    void MostrarSincronizado(const QDate& dia);

    // A click on a server of the tree makes it the one to synchronise with.
    void ArbolClick(QTreeWidgetItem* item);
    // "Conectar / Sincronizar": the server of ServidorHorario.
    void SincronizarClick();
    // "Escanear Servidor": the servers of TSH in order until one synchronises.
    void EscanearClick();
    // Both work on a worker: the window goes on meanwhile, the two buttons off. The results
    // come as events; this says whether one is still awaited.
    bool Sincronizando() const { return tarea_.Ocupada(); }
    // Stops a synchronisation or a scan that runs (the window closes).
    void Cancelar() { tarea_.Cancelar(); }

    // Whether the computer is online; empty: the system's own check.
    std::function<bool()> Conectado;

protected:
    void CrearFormulario() override;

private:
    // How one server answered, as the worker hands it back.
    struct TIntento {
        QString Host;
        bool Ok = false;
        bool Ajuste = false; // the time was read, the clock could not be set
        QString Error;
        TResultadoSincro Resultado;
    };
    static TIntento Intentar(const QString& host, uint16_t puerto, const QDate& ultima,
                             TParadaTarea& parada);
    bool HayConexion() const;
    void Empezar();
    void Acabar();
    // Shows the times of a synchronisation that succeeded; [Reloj] Sincro Fecha becomes
    // today and the settings are written.
    void MostrarResultado(const TResultadoSincro& r);
    void LlenarArbol(const QList<TServidorHora>& filas);
    void IconosArbol();
    QList<TServidorHora> filas_;
    std::unique_ptr<Ui::TPaginaReloj> ui;
    QList<QPixmap> imagenes_;
    // The box's value while the form is not built.
    bool sincroAuto_ = false;
    // Last: it goes first, cancelling its work before the controls go.
    TTareaRed tarea_;
};
