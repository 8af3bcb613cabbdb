/*
 * Creates and removes XDG autostart entries for a named program. The file name comes from the
 * program name with unsafe characters replaced. The command line is resolved to a program and
 * arguments, then quoted into an Exec line. The entry text is written with GuardarFicheroAtomico,
 * and a blank command line removes the entry.
 */
#include "vdrautoarranque.h"

#include "vdrcarpetas.h"
#include "vdrfichero.h"
#include "vdrprocesos.h"

#include <QDir>
#include <QFile>

// Characters other than letters, digits, '-' and '_' become '_': "Mi Agenda.2" gives
// "Mi_Agenda_2.desktop".
QString RutaAutoarranque(const QString& nombre) {
    QString seguro;
    for (const QChar c : nombre)
        seguro += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
                      ? c
                      : QLatin1Char('_');
    return GetPathUserData() + QStringLiteral("autostart/") + seguro + QStringLiteral(".desktop");
}

QString LineaExecEscritorio(const QString& programa, const QStringList& argumentos) {
    static const QString reservados = QStringLiteral(" \t\"'\\><~|&;$*?#()`=");
    QStringList partes;
    for (const QString& a : QStringList{programa} + argumentos) {
        QString p;
        bool comillas = a.isEmpty();
        for (const QChar c : a) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return QString();
            if (reservados.contains(c))
                comillas = true;
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                p += QLatin1Char('\\');
            p += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
        }
        partes << (comillas ? QLatin1Char('"') + p + QLatin1Char('"') : p);
    }
    // The string rule of desktop entries unescapes backslashes once more before the quoting.
    return partes.join(QLatin1Char(' ')).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// A blank command line removes the entry and succeeds if no file remains. Otherwise it fails when
// the program is not found, the Exec line is rejected, the name is empty after removing line ends,
// or the folder cannot be made.
bool SincronizarAutoarranque(const QString& nombre, const QString& lineaComandos) {
    const QString ruta = RutaAutoarranque(nombre);
    if (lineaComandos.trimmed().isEmpty())
        return !QFile::exists(ruta) || QFile::remove(ruta);
    QString programa;
    QStringList argumentos;
    if (!ResolverLineaComandos(lineaComandos, programa, argumentos))
        return false;
    const QString exec = LineaExecEscritorio(programa, argumentos);
    QString titulo = nombre;
    titulo.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (exec.isEmpty() || titulo.isEmpty() ||
        !QDir().mkpath(GetPathUserData() + QStringLiteral("autostart")))
        return false;
    const QString texto = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + titulo +
                          QStringLiteral("\nExec=") + exec +
                          QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    return GuardarFicheroAtomico(ruta, texto.toUtf8());
}
