#include "EnvioFelicitacion.h"

#include <QFile>

#include "UGRUPOcorreoSMTP.h"
#include "vdrcodif.h"
#include "vdrlog.h"

namespace {

TServidorCorreo Servidor(const QString& host, int puerto, const QString& usuario,
                         const QString& password) {
    TServidorCorreo s;
    s.Host = host;
    s.Puerto = puerto;
    s.Usuario = usuario;
    s.Password = password;
    return s;
}

} // namespace

QString ComprobarFelicitacion(const TXCorreo& correo, const TXCumple& cumple) {
    if (cumple.FicFelicitar.isEmpty() || !QFile::exists(cumple.FicFelicitar))
        return QStringLiteral("No se ha encontrado el fichero de felicitación a enviar.");
    if (correo.ServidorSMTP.trimmed().isEmpty())
        return QStringLiteral("Deberá definir un Servidor de correo SMTP, Usuario y "
                              "Password si son necesarios, para el envío del correo.");
    return {};
}

bool EnviarFelicitacion(const TXCorreo& correo, const TXCumple& cumple,
                        const QString& nombreRemitente, const QString& email, QString* error,
                        TCorteRed* corte, QString* detalle) {
    auto fallo = [&](const QString& e) {
        if (error)
            *error = e;
        return false;
    };
    const QString motivo = ComprobarFelicitacion(correo, cumple);
    if (!motivo.isEmpty())
        return fallo(motivo);
    QFile fichero(cumple.FicFelicitar);
    if (!fichero.open(QIODevice::ReadOnly))
        return fallo(QStringLiteral("No se ha encontrado el fichero de felicitación a enviar."));

    const QString tipo = cumple.FicFelicitar.trimmed();
    // Plain text only for a ".TXT" file that is not also ".HTM".
    const bool html =
        tipo.contains(QStringLiteral(".HTM")) || !tipo.contains(QStringLiteral(".TXT"));
    return EnviarCorreoCuenta(correo, nombreRemitente, email, cumple.SujetoMensaje,
                              DecodificarTexto(fichero.readAll()), html, error, corte, detalle);
}

bool EnviarCorreoCuenta(const TXCorreo& correo, const QString& nombreRemitente, const QString& para,
                        const QString& asunto, const QString& cuerpo, bool html, QString* error,
                        TCorteRed* corte, QString* detalle) {
    TGRUPOcorreoSMTP g;
    g.Corte = corte;
    g.Mensa.DireccionRemitente = correo.EmailPOP3;
    if (correo.IncluirNombre)
        g.Mensa.NombreRemitente = nombreRemitente;
    g.Mensa.Html = html;
    g.Mensa.Cuerpo = cuerpo;
    g.POP =
        Servidor(correo.ServidorPOP3, correo.PuertoPOP3, correo.UsuarioPOP3, correo.PasswordPOP3);
    if (!correo.ServidorPOP3.trimmed().isEmpty())
        g.ComprobarPOP(); // servers that want a POP3 login first; its failure shows at sending
    g.Mensa.Asunto = asunto;
    g.Mensa.Para = {para.trimmed()};
    g.SMTP = Servidor(correo.ServidorSMTP.trimmed(), correo.PuertoSMTP, correo.UsuarioSMTP,
                      correo.PasswordSMTP);
    g.SMTP.Autenticar = correo.SMTPAutenticacion;
    if (!g.EnviarMensaje()) {
        if (error)
            *error = g.UltimoError;
        if (detalle)
            *detalle = g.UltimoDetalle;
        return false;
    }
    return true;
}

QList<int> FelicitarCumpleanos(QList<TFilaFecha>& filas, const QList<int>& posiciones,
                               TDateTime hoy, const TEnvioFelicitacion& enviar,
                               const TAvisoFelicitacion& aviso) {
    QList<int> marcadas;
    for (int i : posiciones) {
        TFilaFecha& f = filas[i];
        if (enviar(f.Descri, f.Email)) {
            f.Enviado = QString::number(YearOf(hoy));
            marcadas << i;
            continue;
        }
        if (LogErrores)
            LogErrores->X(QStringLiteral("Error al enviar la felicitación a ") + f.Email.trimmed());
        if (aviso)
            aviso(QStringLiteral("Error al enviar la felicitación."));
    }
    return marcadas;
}
