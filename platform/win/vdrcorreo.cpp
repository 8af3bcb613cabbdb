/*
 * Turns the fields set on TMapiControl into a TMensajeCorreo, checks it while building the
 * xdg-email arguments, then runs xdg-email and reports through OnSuccess or OnMapiError. Mensaje
 * only copies and ArgumentosXdgEmail does every check. Sendmail calls them in that order, so
 * nothing is started for a message that fails a check.
 */
#include "vdrcorreo.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// A bare address: no blanks, brackets, separators or line ends, and no leading "-" that a
// program could take for an option.
bool DireccionValida(const QString& d) {
    // The first character class also excludes "-" and the second allows it: "a-b@c" passes, while
    // "-a@c", "a@b@c" and "Ann <a@c>" do not. The domain needs only one character.
    static const QRegularExpression re(QStringLiteral(
        "^[^\\s@<>(),;:\"\\[\\]\\\\-][^\\s@<>(),;:\"\\[\\]\\\\]*@[^\\s@<>(),;:\"\\[\\]\\\\]+$"));
    return re.match(d).hasMatch();
}
} // namespace

bool ArgumentosXdgEmail(const TMensajeCorreo& mensaje, QStringList& argumentos, int* codigo) {
    const auto fallar = [&](int c) {
        if (codigo)
            *codigo = c;
        return false;
    };
    QStringList a{QStringLiteral("--utf8")};
    // Line ends in a subject would become extra header lines in the mail program.
    QString asunto = mensaje.Asunto;
    // A run of CR and LF becomes one space, so "a\r\nb" gives "a b"; a subject that is empty
    // afterwards gets no --subject.
    asunto.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    if (!asunto.isEmpty())
        a << QStringLiteral("--subject") << asunto;
    if (!mensaje.Cuerpo.isEmpty())
        a << QStringLiteral("--body") << mensaje.Cuerpo;
    for (const auto& d : mensaje.Destinatarios) {
        // The raw line in Nombre is checked, not its "SMTP:" form, and one bad recipient fails the
        // whole message.
        if (!DireccionValida(d.Nombre))
            return fallar(MAPI_E_INVALID_RECIPS);
        // Any class other than TO or CC goes as --bcc.
        a << (d.Clase == MAPI_TO   ? QStringLiteral("--to")
              : d.Clase == MAPI_CC ? QStringLiteral("--cc")
                                   : QStringLiteral("--bcc"))
          << d.Nombre;
    }
    for (const auto& f : mensaje.Adjuntos) {
        if (!QFileInfo(f.Ruta).isFile())
            return fallar(MAPI_E_ATTACHMENT_NOT_FOUND);
        a << QStringLiteral("--attach") << f.Ruta;
    }
    // argumentos is assigned only once every check has passed, so a failed call leaves the
    // caller's list as it was.
    argumentos = a;
    if (codigo)
        *codigo = SUCCESS_SUCCESS;
    return true;
}

void TMapiControl::Reset() {
    Subject.clear();
    Body.clear();
    FromName.clear();
    FromAdress.clear();
    Recipients.clear();
    CopyTo.clear();
    BlindCopyTo.clear();
    AttachedFiles.clear();
    displayFileName_.clear();
}

TMensajeCorreo TMapiControl::Mensaje() const {
    TMensajeCorreo m;
    m.Asunto = Subject;
    m.Cuerpo = Body;
    m.NombreRemitente = FromName;
    m.DireccionRemitente = FromAdress;
    m.MostrarDialogo = ShowDialog;
    const auto anyadir = [&](const QStringList& lineas, TClaseDestinatario clase) {
        for (const QString& l : lineas)
            m.Destinatarios.append({clase, l, QStringLiteral("SMTP:") + l});
    };
    anyadir(Recipients, MAPI_TO);
    anyadir(CopyTo, MAPI_CC);
    anyadir(BlindCopyTo, MAPI_BCC);
    for (const QString& f : AttachedFiles) {
        const QFileInfo fi(f);
        m.Adjuntos.append({fi.absoluteFilePath(), fi.fileName(), -1});
    }
    return m;
}

void TMapiControl::Sendmail() {
    const TMensajeCorreo m = Mensaje();
    // Filled before sending, so the names are there even when sending fails.
    displayFileName_.clear();
    for (const auto& f : m.Adjuntos)
        displayFileName_ << f.Nombre;

    int codigo = MAPI_E_FAILURE;
    QStringList argumentos;
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (ArgumentosXdgEmail(m, argumentos, &codigo)) {
        // ArgumentosXdgEmail has just set success, so the code is reset: a missing xdg-email, a
        // failed start or a bad exit then still reports MAPI_E_FAILURE.
        codigo = MAPI_E_FAILURE;
        if (!programa.isEmpty()) {
            auto* p = new QProcess;
            p->setProcessChannelMode(QProcess::ForwardedChannels);
            p->start(programa, argumentos);
            if (!p->waitForStarted(10000)) {
                delete p;
            } else if (p->waitForFinished(15000)) {
                // A crash counts as exit -1. Exit 2 maps to the missing-attachment code and any
                // other non-zero exit to MAPI_E_FAILURE.
                const int salida = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
                codigo = salida == 0   ? SUCCESS_SUCCESS
                         : salida == 2 ? MAPI_E_ATTACHMENT_NOT_FOUND
                                       : MAPI_E_FAILURE;
                delete p;
            } else {
                // Some mail programs keep it until they close: the message is handed over.
                QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
                codigo = SUCCESS_SUCCESS;
            }
        }
    }
    if (codigo == SUCCESS_SUCCESS) {
        if (OnSuccess)
            OnSuccess(this);
    } else if (codigo == MAPI_USER_ABORT) {
        if (OnUserAbort)
            OnUserAbort(this);
    } else if (OnMapiError) {
        OnMapiError(this, codigo);
    }
}
