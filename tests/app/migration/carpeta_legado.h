// The legacy fixture folders as the upgrade tests use them: copied whole into the test's own
// folder, with the key the working copies and Data.db are enciphered with.
#pragma once

#include "entorno.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

inline const QByteArray kClave = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");

// A whole fixture data folder (subfolders included) copied into the test's own folder.
inline QString CopiarCarpeta(const QString& relativo, const QString& nombre) {
    const QString origen = prueba::Fixture(relativo);
    const QString destino = prueba::CarpetaNueva(nombre);
    QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString a = destino + f.mid(origen.size());
        QDir().mkpath(QFileInfo(a).absolutePath());
        QFile::copy(f, a);
        QFile(a).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return destino + QLatin1Char('/');
}
