// An Internet mail message built by hand: headers encoded for non-ASCII text, UTF-8 bodies in
// quoted-printable, attachments in Base64. Addresses are checked here, before anything reaches
// a mail server, since a line break inside one would become a command of the SMTP dialogue.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TAdjuntoCorreo {
    QString Nombre; // file name shown to the reader
    QByteArray Datos;
    QByteArray Tipo = "application/octet-stream";
};

struct TMensajeMIME {
    QString NombreRemitente;
    QString DireccionRemitente;
    QStringList Para;
    QStringList NombresPara; // display names of Para by position; missing or blank: none
    QString Asunto;
    QString Cuerpo;
    bool Html = true; // text/html, else text/plain
    QList<TAdjuntoCorreo> Adjuntos;
    QDateTime Fecha; // now when not set
    QString Dominio; // of the Message-ID; the sender's domain when empty
};

// A plain address: one "@" with text on both sides, no blanks, controls, "<", ">", ",",
// quotes or semicolons.
bool DireccionCorreoValida(const QString& direccion);

// Whether the address has a character outside ASCII: only a server that offers SMTPUTF8 can
// carry it.
bool DireccionNoAscii(const QString& direccion);

// An "encoded-word" of UTF-8 in Base64 when the text is not plain printable ASCII, else the
// text itself. Long texts are split into several words on separate folded lines.
QByteArray CodificarCabecera(const QString& texto);

// Quoted-printable of bytes, lines broken with CRLF, soft breaks before 76 characters.
QByteArray QuotedPrintable(const QByteArray& datos);

// The whole message with CRLF line ends. Empty, with the reason in *error, when the sender or
// a recipient is not a valid address or there is no recipient.
QByteArray ConstruirMIME(const TMensajeMIME& m, QString* error = nullptr);
