// The mail account of the mail tests: user "yo@ejemplo.es", password "clave", both
// servers on 127.0.0.1 at the test servers' ports.
#pragma once

#include "Constantes.h"

inline TXCorreo CorreoDePrueba(int puertoSMTP, int puertoPOP3) {
    TXCorreo correo;
    correo.ServidorSMTP = QStringLiteral("127.0.0.1");
    correo.PuertoSMTP = puertoSMTP;
    correo.SMTPAutenticacion = true;
    correo.UsuarioSMTP = QStringLiteral("yo@ejemplo.es");
    correo.PasswordSMTP = QStringLiteral("clave");
    correo.ServidorPOP3 = QStringLiteral("127.0.0.1");
    correo.PuertoPOP3 = puertoPOP3;
    correo.UsuarioPOP3 = QStringLiteral("yo@ejemplo.es");
    correo.PasswordPOP3 = QStringLiteral("clave");
    correo.EmailPOP3 = QStringLiteral("yo@ejemplo.es");
    correo.IncluirNombre = true;
    return correo;
}
