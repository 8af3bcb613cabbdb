// The sqlcipher shell, which keeps the library's own cipher provider and file code, as the
// judge of what the engine wrote.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace prueba {

// The shell's answer to `guion` on the file, opened with the key as the program opens it.
inline QByteArray Shell(const QString& ruta, const QByteArray& clave, const QByteArray& guion) {
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {ruta});
    if (!p.waitForStarted())
        return "sin shell";
    p.write("PRAGMA hexkey = '" + clave.toHex() + "';\n" + guion + "\n.quit\n");
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return (p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

} // namespace prueba
