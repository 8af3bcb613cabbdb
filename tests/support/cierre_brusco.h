// A crash in the middle of a commit, for tests that link the table engine (vdrvdb): run it in
// a child process (a death test) and Data.db is left changed, with its hot journal or its
// write-ahead log beside it.
#pragma once

#include "vdbdatabase.h"

#include <QByteArray>
#include <QString>
#include <csignal>

namespace prueba {

// A change of many rows whose pages reach the file before it ends (a page cache of two pages
// spills them), then the process is killed, as by a power cut in the middle of a commit.
inline void CambiarYMorirDentroDelCommit(const QString& dirDatos, const QByteArray& clave) {
    TVDBDatabase bd;
    bd.Directorio = dirDatos;
    bd.NombreBD = QStringLiteral("Data.db");
    bd.Clave = clave;
    bd.Open();
    bd.ExecSQL(QStringLiteral("PRAGMA cache_size = 2"));
    bd.StartTransaction();
    for (int i = 0; i < 200; ++i)
        bd.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha, Nota) VALUES (?, ?)"),
                   {40000.0 + i, QByteArray(2000, char('a' + i % 26))});
    bd.ExecSQL(QStringLiteral("UPDATE Version SET Version = 99"));
    std::raise(SIGKILL);
}

// Commits of many rows in write-ahead-log mode, then the process is killed before any
// checkpoint: Data.db is left without them, and its -wal beside it holds them.
inline void ConfirmarEnElLogYMorir(const QString& dirDatos, const QByteArray& clave) {
    TVDBDatabase bd;
    bd.Directorio = dirDatos;
    bd.NombreBD = QStringLiteral("Data.db");
    bd.Clave = clave;
    bd.Wal = true;
    bd.Open();
    for (int i = 0; i < 20; ++i)
        bd.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha, Nota) VALUES (?, ?)"),
                   {40000.0 + i, QByteArray(2000, char('a' + i % 26))});
    std::raise(SIGKILL);
}

} // namespace prueba
