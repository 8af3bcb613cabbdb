// The programs speak Spanish (Spain) whatever the system's language: Qt's own dialogs show
// Spanish dates, numbers and type names. Header only, so that every program's main and the
// test main can call it before their application object exists.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QtGlobal>

// Call before the QApplication exists. Qt reads the system locale once, from LC_ALL; the
// environment is given back at once, so child programs get the user's own.
inline void FijarIdiomaEspanol() {
    const QByteArray anterior = qgetenv("LC_ALL");
    const bool habia = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", "es_ES.UTF-8");
    (void)QLocale::system();
    if (habia)
        qputenv("LC_ALL", anterior);
    else
        qunsetenv("LC_ALL");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}
