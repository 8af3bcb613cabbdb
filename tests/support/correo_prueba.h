// The mail account of the mail tests: user "yo@ejemplo.es", password "clave", both
// servers on 127.0.0.1 at the test servers' ports, which may take the password in clear.
#pragma once

#include "Constantes.h"
#include "clientecorreo.h"
#include "entorno.h"

#include <QProcess>

inline TXCorreo CorreoDePrueba(int puertoSMTP, int puertoPOP3) {
    PermitirClaroEnPuertoLocal(puertoSMTP, true);
    PermitirClaroEnPuertoLocal(puertoPOP3, true);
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

// Python's reading of a received message, one line each: decoded subject, sender and
// recipient, content type and charset, then the body.
inline QString LeerCorreoConPython(const QByteArray& mensaje) {
    const QString ruta =
        prueba::CarpetaNueva(QStringLiteral("recibido")) + QStringLiteral("/m.eml");
    prueba::EscribirFichero(ruta, mensaje);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, email, email.policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['Subject']); print(m['From']); print(m['To'])
print(m.get_content_type(), m.get_content_charset()); print(m.get_content().strip())
)"),
                                                 ruta});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
