// The group mailing window: one message file to every contact of the book and group chosen in
// the contacts window, sent by a worker thread that reports each recipient; every run, also an
// aborted one, leaves a row in the history.
#pragma once

#include "ListaCorreo.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <thread>

namespace Ui {
class TFListaCorreo;
}

class TFListaCorreo : public QDialog {
    Q_OBJECT
public:
    // agenda: "PERSONAL" or "EMPRESAS"; grupo: the contacts window's group ("_TODOS": all).
    TFListaCorreo(TVDBDatabase& bdus, const QString& agenda, const QString& grupo,
                  QWidget* padre = nullptr);
    ~TFListaCorreo() override;

    void BotonEnviarClick();
    void BotonAbortarClick();
    void BotonHistorialClick();
    bool Enviando() const { return HiloCorreo.joinable(); }

    std::unique_ptr<Ui::TFListaCorreo> ui;

public slots:
    void done(int r) override;

private:
    void FormCreate();
    // Stops a run still going and waits for its thread, before anything of the window goes.
    void FormClose();
    void HiloCorreoStart();
    // On the main thread once the worker has ended: the history row, and Enviar again.
    void HiloCorreoTerminate();
    void Paso(const TPasoEnvio& paso);
    // Reads the message and the recipients; false (with the warning shown) when it cannot.
    bool PrepararEnvio(TAjustesEnvio& ajustes);

    TVDBDatabase& FBDUS;
    QString FAgendaActiva;
    QString FGrupoActivo;
    // The run: its book and group (empty: all groups), subject, recipients and worker.
    QString AgendaEnvio;
    QString GrupoEnvio;
    QString SujetoEnvio;
    QString UltimoDetalle; // the last failure logged in this run
    QList<TDestinatarioCorreo> Destinatarios;
    std::unique_ptr<TEnvioGrupo> Envio;
    std::thread HiloCorreo;
};
