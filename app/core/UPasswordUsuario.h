// The start-up password of table Usuario: asked at start-up and when the window comes back
// from the tray. PASS holds a salted hash (older stored texts are compared as they are).
#pragma once

#include <QString>

class TBasesDatos;
class QWidget;

enum class TPasswordUsuario { Satisfecho, Cancelado, Incorrecto };

// PASS of the first Usuario row; raises when it cannot be read.
QString LeerPasswordUsuario(TBasesDatos& bd);
// Stores the hash of texto in PASS (an empty text removes the password).
void GrabarPasswordUsuario(TBasesDatos& bd, const QString& texto);
// An empty PASS is satisfied without asking. Otherwise the password dialog (caption titulo);
// a wrong text shows MsgPasswordIncorrecto and, when contextoLog is given, logs it. A PASS
// that cannot be read is logged and counts as cancelled.
TPasswordUsuario PedirPasswordUsuario(TBasesDatos& bd, const QString& titulo,
                                      const QString& contextoLog = {}, QWidget* padre = nullptr);
