/*
 * Sends birthday greetings by mail. EnviarFelicitacion calls ComprobarFelicitacion, which resolves
 * and checks the greeting file through FicheroFelicitacion and then requires an SMTP server. The
 * checked file is read, decoded and handed to EnviarCorreoCuenta, which fills a TGRUPOcorreoSMTP
 * message with the account settings, runs the optional POP3 login and sends. FelicitarCumpleanos
 * takes the sending step as a callback and only marks the rows in memory.
 */
#include "EnvioFelicitacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "UGRUPOcorreoSMTP.h"
#include "vdrcarpetas.h"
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

const QString MsgSinFichero =
    QStringLiteral("No se ha encontrado el fichero de felicitación a enviar.");

// Whether the real path lies inside the real folder, through no hidden name below it.
bool DentroSinOcultos(const QString& real, const QString& carpeta) {
    // canonicalFilePath resolves links and "." or ".." parts and is empty for a folder that does
    // not exist, so a missing folder admits nothing.
    const QString raiz = QFileInfo(carpeta).canonicalFilePath();
    if (raiz.isEmpty() || !real.startsWith(DirToPath(raiz)))
        return false;
    const QStringList nombres =
        real.mid(DirToPath(raiz).size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& n : nombres)
        if (n.startsWith(QLatin1Char('.')))
            return false;
    return true;
}

} // namespace

QString FicheroFelicitacion(const QString& fichero, const QString& dirDatos, QString* motivo) {
    // The message goes to *motivo only when a pointer is given; the empty return is what callers
    // test.
    auto fallo = [motivo](const QString& m) {
        if (motivo)
            *motivo = m;
        return QString();
    };
    const QString nombre = fichero.trimmed();
    if (nombre.isEmpty() || dirDatos.isEmpty())
        return fallo(MsgSinFichero);
    // Never the folder the program happened to start in.
    const QFileInfo info(QDir::isAbsolutePath(nombre) ? nombre : QDir(dirDatos).filePath(nombre));
    if (!info.exists())
        return fallo(MsgSinFichero);
    // The checks below run on the resolved path, so a link is judged by the file it reaches, and
    // that resolved path is the one returned and later opened.
    const QString real = info.canonicalFilePath();
    const QFileInfo destino(real);
    const QString extension = destino.suffix().toLower();
    const bool admitido =
        destino.isFile() &&
        (extension == QLatin1String("txt") || extension == QLatin1String("htm") ||
         extension == QLatin1String("html")) &&
        destino.size() <= MaxFicheroFelicitacion &&
        (DentroSinOcultos(real, dirDatos) || DentroSinOcultos(real, GetDirDocuments()));
    if (!admitido)
        return fallo(QStringLiteral("El fichero de felicitación debe ser un fichero de texto o "
                                    "HTML (.txt, .htm, .html) de hasta 1 MB, en la carpeta de "
                                    "datos o en Documentos, y no puede estar oculto: ") +
                     nombre);
    return real;
}

QString ComprobarFelicitacion(const TXCorreo& correo, const TXCumple& cumple,
                              const QString& dirDatos) {
    QString motivo;
    // Called here only for its message; the path is resolved again when sending.
    if (FicheroFelicitacion(cumple.FicFelicitar, dirDatos, &motivo).isEmpty())
        return motivo;
    if (correo.ServidorSMTP.trimmed().isEmpty())
        return QStringLiteral("Deberá definir un Servidor de correo SMTP, Usuario y "
                              "Password si son necesarios, para el envío del correo.");
    return {};
}

bool EnviarFelicitacion(const TXCorreo& correo, const TXCumple& cumple, const QString& dirDatos,
                        const QString& nombreRemitente, const QString& email, QString* error,
                        TCorteRed* corte, QString* detalle) {
    auto fallo = [&](const QString& e) {
        if (error)
            *error = e;
        return false;
    };
    const QString motivo = ComprobarFelicitacion(correo, cumple, dirDatos);
    if (!motivo.isEmpty())
        return fallo(motivo);
    // The path was checked just above; a file that still cannot be opened gives the same
    // missing-file message.
    QFile fichero(FicheroFelicitacion(cumple.FicFelicitar, dirDatos, nullptr));
    if (!fichero.open(QIODevice::ReadOnly))
        return fallo(MsgSinFichero);

    const QString tipo = cumple.FicFelicitar.trimmed();
    // Plain text only for a ".TXT" file that is not also ".HTM".
    const bool html =
        tipo.contains(QStringLiteral(".HTM")) || !tipo.contains(QStringLiteral(".TXT"));
    return EnviarCorreoCuenta(correo, nombreRemitente, email, cumple.SujetoMensaje,
                              DecodificarTexto(fichero.read(MaxFicheroFelicitacion)), html, error,
                              corte, detalle);
}

bool EnviarCorreoCuenta(const TXCorreo& correo, const QString& nombreRemitente, const QString& para,
                        const QString& asunto, const QString& cuerpo, bool html, QString* error,
                        TCorteRed* corte, QString* detalle) {
    TGRUPOcorreoSMTP g;
    g.Corte = corte;
    // The sender address is the POP3 account's address, even though the message goes out over
    // SMTP.
    g.Mensa.DireccionRemitente = correo.EmailPOP3;
    if (correo.IncluirNombre)
        g.Mensa.NombreRemitente = nombreRemitente;
    g.Mensa.Html = html;
    g.Mensa.Cuerpo = cuerpo;
    g.POP =
        Servidor(correo.ServidorPOP3, correo.PuertoPOP3, correo.UsuarioPOP3, correo.PasswordPOP3);
    // The POP3 login is attempted only when a POP3 server is set; an empty server name skips it.
    if (!correo.ServidorPOP3.trimmed().isEmpty())
        g.ComprobarPOP(); // servers that want a POP3 login first; its failure shows at sending
    g.Mensa.Asunto = asunto;
    // One recipient, with the address trimmed.
    g.Mensa.Para = {para.trimmed()};
    g.SMTP = Servidor(correo.ServidorSMTP.trimmed(), correo.PuertoSMTP, correo.UsuarioSMTP,
                      correo.PasswordSMTP);
    g.SMTP.Autenticar = correo.SMTPAutenticacion;
    // *error and *detalle are written only on failure; a successful send leaves them as they were.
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
    // Positions index filas directly, as LineasCumpleanos collects them, so they must be in range.
    for (int i : posiciones) {
        TFilaFecha& f = filas[i];
        if (enviar(f.Descri, f.Email)) {
            // The year is stored as text, the same form LineasCumpleanos compares Enviado against,
            // so the row is not picked again this year; only the row in memory changes, and the
            // returned positions say which rows to store.
            f.Enviado = QString::number(YearOf(hoy));
            marcadas << i;
            continue;
        }
        // LogErrores can be null, in which case nothing is logged.
        if (LogErrores)
            LogErrores->X(QStringLiteral("Error al enviar la felicitación a ") + f.Email.trimmed());
        if (aviso)
            aviso(QStringLiteral("Error al enviar la felicitación."));
    }
    return marcadas;
}
