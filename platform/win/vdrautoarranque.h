// Starting a program with the user's session: what the Run value of the current user's
// registry names becomes an XDG autostart entry, "$XDG_CONFIG_HOME/autostart/<name>.desktop".
#pragma once

#include <QString>
#include <QStringList>

// The registry key whose values start programs with the session.
inline const QString kClaveRun =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

QString RutaAutoarranque(const QString& nombre);
// The Exec line of a desktop entry for a program and its arguments, quoted and escaped as
// desktop entries require; empty when a text holds a line end or another control character.
QString LineaExecEscritorio(const QString& programa, const QStringList& argumentos);
// Writes the entry for a command line (its program found as EjecutarAplic finds it) or, for a
// blank one, removes it. False when the program cannot be found or the file not written.
bool SincronizarAutoarranque(const QString& nombre, const QString& lineaComandos);
