// The SMTP sender and the POP3 login check, over libcurl. Port 465 (SMTP) and 995 (POP3) speak
// TLS from the start; other ports move to TLS when the server offers STARTTLS, and a dialogue
// that sends a user and password refuses to go on without it. Certificates are always
// checked. Passwords are never written to a log or an error text.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "mensajemime.h"

class TCorteRed;

// A server on this computer (127.0.0.1, ::1, localhost) on a port below 1024, which only the
// administrator can open (a local relay's 25 or 587), may take a password without TLS. Any
// other local port may be opened first by any user of the computer, so it gets one in clear
// only when named here: a test's own servers. The program names none.
void PermitirClaroEnPuertoLocal(int puerto, bool permitido);

struct TServidorCorreo {
    QString Host;
    int Puerto = 25;
    bool Autenticar = false; // send Usuario and Password
    QString Usuario;
    QString Password;
    int SegundosConexion = 30;
    int SegundosTotal = 300;
};

// Called now and then while the dialogue runs; false aborts it.
using TProgresoCorreo = std::function<bool()>;

// Sends the message to every address of m.Para. False with a Spanish reason in *error when
// the message cannot be built or the server does not take it; *detalle then gets libcurl's
// own text, for the log. corte, when given, can cut the dialogue at once.
bool EnviarSMTP(const TServidorCorreo& servidor, const TMensajeMIME& m, QString* error = nullptr,
                const TProgresoCorreo& progreso = {}, QString* detalle = nullptr,
                TCorteRed* corte = nullptr);

// One SMTP connection that carries many messages: a mailing logs in once and sends each
// message on the same connection. A send that fails closes it; the next one connects again.
class TSesionSMTP {
public:
    explicit TSesionSMTP(const TServidorCorreo& servidor, TProgresoCorreo progreso = {},
                         TCorteRed* corte = nullptr);
    ~TSesionSMTP();
    TSesionSMTP(const TSesionSMTP&) = delete;
    TSesionSMTP& operator=(const TSesionSMTP&) = delete;

    // Connects and logs in when the server needs it. False with the reason in *error.
    bool Conectar(QString* error = nullptr);
    bool Conectado() const { return conectado_; }
    // Sends m to every address of m.Para, connecting first when there is no connection.
    // A message that cannot be built never reaches the server.
    bool Enviar(const TMensajeMIME& m, QString* error = nullptr);
    // Says goodbye to the server (QUIT); nothing when there is no connection.
    void Desconectar();
    // libcurl's own text for the last failure, for the log.
    const QString& Detalle() const { return detalle_; }

private:
    struct TEstado;
    std::unique_ptr<TEstado> e_;
    bool conectado_ = false;
    QString detalle_;
};

// Logs in (always with the user and password) and returns the number of waiting messages;
// -1 with the reason in *error on any failure.
int ContarPOP3(const TServidorCorreo& servidor, QString* error = nullptr,
               const TProgresoCorreo& progreso = {}, QString* detalle = nullptr,
               TCorteRed* corte = nullptr);
