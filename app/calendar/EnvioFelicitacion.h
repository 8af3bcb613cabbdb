// The birthday greeting by mail: the steps of the sending dialog without the dialog, and the
// round over today's birthdays that marks each greeted row with the year (ENVIADO).
#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "Constantes.h"
#include "FechasAviso.h"

class TCorteRed;

// The greeting file goes out with no question asked, so only a file the user can have meant:
// a text or HTML file (".txt", ".htm", ".html") of at most this size, lying in the data folder
// or the documents folder (a relative name is taken in the data folder), reached through no
// hidden folder or link to one. Anything else (a key under ~/.ssh, a settings file) is refused.
inline constexpr qint64 MaxFicheroFelicitacion = 1024 * 1024;
// The greeting file's real path, or empty with the message to show in *motivo.
QString FicheroFelicitacion(const QString& fichero, const QString& dirDatos, QString* motivo);

// Why the greeting cannot be sent with these settings (the message to show), or empty.
QString ComprobarFelicitacion(const TXCorreo& correo, const TXCumple& cumple,
                              const QString& dirDatos);

// Sends the greeting file of cumple to email. False with the message to show in *error.
// nombreRemitente is the display name used when correo.IncluirNombre is set. corte and
// detalle as for EnviarCorreoCuenta.
bool EnviarFelicitacion(const TXCorreo& correo, const TXCumple& cumple, const QString& dirDatos,
                        const QString& nombreRemitente, const QString& email,
                        QString* error = nullptr, TCorteRed* corte = nullptr,
                        QString* detalle = nullptr);

// One message through the mail module with the account's settings (the greeting, the note
// e-mail): the POP3 login first when a POP3 server is set, for servers that want it before
// they relay (its failure shows at sending), then SMTP. False with the reason in *error and
// the server's own words in *detalle (for the log). corte, when given, cuts it at once.
bool EnviarCorreoCuenta(const TXCorreo& correo, const QString& nombreRemitente, const QString& para,
                        const QString& asunto, const QString& cuerpo, bool html,
                        QString* error = nullptr, TCorteRed* corte = nullptr,
                        QString* detalle = nullptr);

using TEnvioFelicitacion = std::function<bool(const QString& nombre, const QString& email)>;
using TAvisoFelicitacion = std::function<void(const QString& mensaje)>;

// Greets the rows at the given positions in turn. A greeting that succeeds sets the row's
// Enviado to hoy's year; one that fails is logged, warned with "Error al enviar la
// felicitación." and left unmarked, so it is tried again later. Returns the rows marked.
QList<int> FelicitarCumpleanos(QList<TFilaFecha>& filas, const QList<int>& posiciones,
                               TDateTime hoy, const TEnvioFelicitacion& enviar,
                               const TAvisoFelicitacion& aviso);
