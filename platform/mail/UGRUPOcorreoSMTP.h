// The mail module the greeting, the note mail and the group mailing share: an SMTP client, a
// message and a POP3 client. Callers fill the three and call the two operations.
#pragma once

#include <QString>

#include "clientecorreo.h"

class TGRUPOcorreoSMTP {
public:
    TServidorCorreo SMTP;
    TMensajeMIME Mensa;
    TServidorCorreo POP;
    // Aborts the dialogue when it returns false (a Cancel button).
    TProgresoCorreo Progreso;
    // Why the last operation failed (never holds a password), and libcurl's own text for
    // the log.
    QString UltimoError;
    QString UltimoDetalle;
    // Cuts the dialogue at once when cancelled (a Cancel button); may be null.
    TCorteRed* Corte = nullptr;

    // Sends Mensa through SMTP; an empty sender becomes "....". False on any error.
    bool EnviarMensaje();
    // Logs in to POP and returns how many messages wait there; 0 on any error. Servers that
    // want a POP3 login before they relay mail are satisfied by calling it first.
    int ComprobarPOP();
};
