/*
 * Reads, stores and checks the start-up password kept in the PASS column of the Usuario row with
 * the lowest ID. PedirPasswordUsuario reads it first, asks the user only when it is non-empty, and
 * checks the typed text against it with ComprobarPassword.
 */
#include "UPasswordUsuario.h"

#include "UBaseDatos.h"
#include "prompter.h"
#include "vdrhash.h"

#include <exception>

QString LeerPasswordUsuario(TBasesDatos& bd) {
    return bd.BDUS.ValorSQL(QStringLiteral("SELECT PASS FROM Usuario ORDER BY ID LIMIT 1"))
        .toString();
}

void GrabarPasswordUsuario(TBasesDatos& bd, const QString& texto) {
    // An empty text stores a null QString, so a later read returns empty and PedirPasswordUsuario
    // lets the user in without asking.
    const QString valor = texto.isEmpty() ? QString() : CifrarPassword(texto);
    bd.BDUS.ExecSQL(QStringLiteral("UPDATE Usuario SET PASS = ? WHERE ID = (SELECT MIN(ID) FROM "
                                   "Usuario)"),
                    {valor});
}

TPasswordUsuario PedirPasswordUsuario(TBasesDatos& bd, const QString& titulo,
                                      const QString& contextoLog, QWidget* padre) {
    QString almacenado;
    try {
        almacenado = LeerPasswordUsuario(bd);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo el password de usuario."));
        // A password that cannot be read blocks entry instead of letting the user through.
        return TPasswordUsuario::Cancelado;
    }
    if (almacenado.isEmpty())
        return TPasswordUsuario::Satisfecho;
    QString escrito;
    if (!Prompter().PedirTexto(titulo, QStringLiteral("Password:"), escrito, true, padre))
        return TPasswordUsuario::Cancelado;
    if (ComprobarPassword(almacenado, escrito))
        return TPasswordUsuario::Satisfecho;
    Prompter().Avisar(MsgPasswordIncorrecto, padre);
    if (!contextoLog.isEmpty() && LogErrores)
        LogErrores->X(contextoLog);
    return TPasswordUsuario::Incorrecto;
}
