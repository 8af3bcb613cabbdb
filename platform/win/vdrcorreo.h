// TMapiControl: hands an e-mail to the user's own mail program, whose compose window opens
// with it (through xdg-email). The message is first built as a plain TMensajeCorreo.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "vdreventos.h"

// Result codes, as the mail programs' interface numbers them.
constexpr int SUCCESS_SUCCESS = 0;
constexpr int MAPI_USER_ABORT = 1;
constexpr int MAPI_E_FAILURE = 2;
constexpr int MAPI_E_ATTACHMENT_NOT_FOUND = 11;
constexpr int MAPI_E_INVALID_RECIPS = 25;

enum TClaseDestinatario { MAPI_TO = 1, MAPI_CC = 2, MAPI_BCC = 3 };

struct TMensajeCorreo {
    struct TDestinatario {
        TClaseDestinatario Clase = MAPI_TO;
        QString Nombre;    // the line as given
        QString Direccion; // "SMTP:" + the line
        bool operator==(const TDestinatario&) const = default;
    };
    struct TAdjunto {
        QString Ruta;      // full path
        QString Nombre;    // file name without its folder
        int Posicion = -1; // "none"
        bool operator==(const TAdjunto&) const = default;
    };
    QString Asunto;
    QString Cuerpo;
    QString NombreRemitente;
    QString DireccionRemitente;
    QList<TDestinatario> Destinatarios; // "to", then "cc", then "bcc"
    QList<TAdjunto> Adjuntos;
    bool MostrarDialogo = false;
};

// The arguments of xdg-email for a message. False (with a result code in *codigo) for an
// address that is not a plain mail address or a missing attachment: nothing is sent then.
bool ArgumentosXdgEmail(const TMensajeCorreo& mensaje, QStringList& argumentos, int* codigo);

class TMapiControl : public QObject {
    Q_OBJECT
public:
    explicit TMapiControl(QObject* parent = nullptr) : QObject(parent) {}

    QString Subject;
    QString Body;
    QString FromName;
    QString FromAdress;
    QStringList Recipients;
    QStringList CopyTo;
    QStringList BlindCopyTo;
    QStringList AttachedFiles;
    // The attachments' file names, filled by Sendmail.
    const QStringList& DisplayFileName() const { return displayFileName_; }
    bool ShowDialog = false;
    bool UseAppHandle = false;

    TNotifyEvent OnUserAbort;
    std::function<void(QObject* sender, int errCode)> OnMapiError;
    TNotifyEvent OnSuccess;

    void SetToAddr(const QStringList& l) { Recipients = l; }
    void SetCCAddr(const QStringList& l) { CopyTo = l; }
    void SetBCCAddr(const QStringList& l) { BlindCopyTo = l; }
    void SetAttachedFileName(const QStringList& l) { AttachedFiles = l; }
    // Empties every text and list.
    void Reset();

    // The message Sendmail would hand over.
    TMensajeCorreo Mensaje() const;
    // Hands the message to the mail program and raises OnSuccess, or OnMapiError with the code
    // (also when no mail program is there). The mail program's compose window takes over from
    // there, so a message the user then discards is not seen here.
    void Sendmail();

private:
    QStringList displayFileName_;
};
