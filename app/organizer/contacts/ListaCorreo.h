// The group mailing without its windows: who gets the message, the run that sends it one
// recipient at a time (on the window's worker thread), and the history of runs in Mailings.
#pragma once

#include "AlmacenAgenda.h"
#include "Constantes.h"
#include "clientecorreo.h"
#include "vdrcorte.h"
#include "vdrfecha.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

struct TDestinatarioCorreo {
    QString Nombre;
    QString Direccion;
};

// The contacts of the group (every group when grupo is empty) that have a name and an
// address, in table order: companies by ORGANIZACION and EMAIL, persons by NOMAPEL and
// EMAIL, or EMAIL2 when EMAIL is blank.
QList<TDestinatarioCorreo> DestinatariosCorreo(TVDBDatabase& bd, TLibro libro,
                                               const QString& grupo);

// The warning for addresses with letters outside ASCII, which only a server that offers
// SMTPUTF8 takes; empty when none of them has any.
QString AvisoDireccionesNoAscii(const QStringList& direcciones);

// A file whose upper-cased name holds ".TXT" goes as plain text; any other as HTML.
bool MensajeEsHtml(const QString& fichero);

// The elapsed time as the window shows it: "7sg.", "3m. 7sg.", "1h. 3m. 7sg.".
QString TextoTiempoEnvio(qint64 segundos);

// What one run needs: the two servers (no POP3 login when its host is empty) and the message
// without its recipient.
struct TAjustesEnvio {
    TServidorCorreo SMTP;
    TServidorCorreo POP;
    TMensajeMIME Mensa;
};

// The servers and the sender address of the mail settings; the sender's name when they ask
// for it to be shown.
TAjustesEnvio AjustesEnvio(const TXCorreo& correo, const QString& nombreRemitente);

// Where a run stands after one recipient.
struct TPasoEnvio {
    int Indice = 0; // of the recipient just handled
    bool Ok = false;
    QString Error;   // why it failed
    QString Detalle; // libcurl's own text, for the log
    int Enviados = 0;
    int Erroneos = 0;
    int Total = 0;
    QString Tiempo;
};

class TEnvioGrupo {
public:
    // A POP3 login and a fresh SMTP connection before this many messages each.
    static constexpr int kMensajesPorConexion = 50;

    TEnvioGrupo(TAjustesEnvio ajustes, QList<TDestinatarioCorreo> destinatarios);

    // One message per recipient, each with that recipient alone; alPaso after each one.
    // Failures never end the run: a recipient whose address is not valid fails without
    // reaching the server, and a lost connection is tried again for the next message.
    void Ejecutar(const std::function<void(const TPasoEnvio&)>& alPaso = {});
    // The run ends after the message being sent (thread safe).
    void Parar() { parar_ = true; }
    // The run ends at once, cutting the dialogue with the server (thread safe). The recipient
    // whose dialogue is cut is neither sent nor failed.
    void Cortar() {
        cortar_ = true;
        parar_ = true;
        corte_.Cancelar();
    }
    // Ejecutar has returned (thread safe).
    bool Terminado() const { return terminado_; }

    // Read once Ejecutar has returned.
    int Enviados() const { return enviados_; }
    int Erroneos() const { return erroneos_; }
    int Total() const { return int(destinatarios_.size()); }
    QString Tiempo() const { return tiempo_; }

private:
    TAjustesEnvio ajustes_;
    QList<TDestinatarioCorreo> destinatarios_;
    std::atomic<bool> parar_{false};
    std::atomic<bool> cortar_{false};
    std::atomic<bool> terminado_{false};
    TCorteRed corte_;
    int enviados_ = 0;
    int erroneos_ = 0;
    QString tiempo_;
};

// One row of Mailings: a run as it ended.
struct TFilaMailing {
    TDateTime Fecha = 0;
    QString Agenda;
    QString Grupo; // empty: every group
    QString Sujeto;
    int Enviados = 0;
    int Totales = 0;
    int Erroneos = 0;
    QString Tiempo;

    // "PERSONAL (Amigos)" and "118/120 (2 Err.) 1m. 4sg.", as the history lists them.
    QString AGT() const;
    QString ENT() const;
};

// One line of the history window, from the stored columns.
struct TLineaHistorialCorreo {
    TDateTime Fecha = 0;
    QString AGT;
    QString ENT;
    QString Sujeto;
};

// The history of runs in Data.db, oldest first. Each change is one transaction and raises
// EVDBError when it fails, leaving the table as it was.
class THistorialCorreo {
public:
    explicit THistorialCorreo(TVDBDatabase& bd) : bd_(bd) {}
    void Anadir(const TFilaMailing& fila);
    QList<TLineaHistorialCorreo> Lineas() const;
    void Borrar();

private:
    TVDBDatabase& bd_;
};
