#include "UGRUPOcorreoSMTP.h"

bool TGRUPOcorreoSMTP::EnviarMensaje() {
    UltimoError.clear();
    UltimoDetalle.clear();
    TMensajeMIME m = Mensa;
    // "...." is no address, so an empty sender fails the address check as it would at the
    // server: nothing malformed is sent.
    if (m.DireccionRemitente.trimmed().isEmpty())
        m.DireccionRemitente = QStringLiteral("....");
    return EnviarSMTP(SMTP, m, &UltimoError, Progreso, &UltimoDetalle, Corte);
}

int TGRUPOcorreoSMTP::ComprobarPOP() {
    UltimoError.clear();
    UltimoDetalle.clear();
    const int n = ContarPOP3(POP, &UltimoError, Progreso, &UltimoDetalle, Corte);
    return n < 0 ? 0 : n;
}
