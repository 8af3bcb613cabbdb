// The legacy fixture folders as the upgrade tests use them: copied whole into the test's own
// folder, with the key the working copies and Data.db are enciphered with.
#pragma once

#include "Constantes.h"
#include "entorno.h"
#include "vdbmotor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

extern "C" {
#include <mdbtools.h>
}

inline const QByteArray kClave = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");

// A whole fixture data folder (subfolders included) copied into destino (ending in "/").
inline void CopiarCarpetaEn(const QString& relativo, const QString& destino) {
    const QString origen = prueba::Fixture(relativo);
    QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString a = destino + f.mid(origen.size() + 1);
        QDir().mkpath(QFileInfo(a).absolutePath());
        QFile::copy(f, a);
        QFile(a).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

// A whole fixture data folder copied into a new folder of the test's own.
inline QString CopiarCarpeta(const QString& relativo, const QString& nombre) {
    const QString destino = prueba::CarpetaNueva(nombre) + QLatin1Char('/');
    CopiarCarpetaEn(relativo, destino);
    return destino;
}

// Every file of a folder (subfolders included) with the hash of its bytes.
inline QMap<QString, QByteArray> Huellas(const QString& carpeta) {
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        r[f.mid(carpeta.size())] =
            QCryptographicHash::hash(prueba::LeerFichero(f), QCryptographicHash::Sha256);
    }
    return r;
}

// The working files of an upgrade found in a folder (subfolders included): working copies,
// files being imported, the Data.db being built.
inline QStringList RestosDeTraspaso(const QString& carpeta) {
    QStringList r;
    QDirIterator it(
        carpeta,
        {QStringLiteral("*.zdb"), QStringLiteral("*.importando"), QStringLiteral("*.traspaso")},
        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next().mid(carpeta.size());
    r.sort();
    return r;
}

// The Data.db of a folder, opened with its key.
struct TDataDBAbierta {
    TDataDBAbierta(const QString& dir, const QByteArray& clave) {
        bd.Directorio = dir;
        bd.NombreBD = FicheroBDUS;
        bd.Clave = clave;
        bd.Open();
    }
    QVariant V(const QString& sql, const QVariantList& p = {}) { return bd.ValorSQL(sql, p); }
    int Filas(const QString& tabla) {
        return V(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla)).toInt();
    }
    TVDBDatabase bd;
};

// Overwrites with relleno every data page of a table of a Jet 4 file, as a disk fault or a
// crash in the middle of a write leaves it; the table's definition, and so its row count,
// stay. The number of pages overwritten.
inline int DanarTablaJet(const QString& fichero, const QString& tabla, char relleno) {
    MdbHandle* mdb = mdb_open(QFile::encodeName(fichero).constData(), MDB_NOFLAGS);
    if (!mdb)
        return 0;
    guint32 definicion = 0;
    if (mdb_read_catalog(mdb, MDB_TABLE))
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (QString::fromUtf8(e->object_name).compare(tabla, Qt::CaseInsensitive) == 0)
                definicion = static_cast<guint32>(e->table_pg);
        }
    const qsizetype pagina = mdb->fmt->pg_size;
    mdb_close(mdb);
    if (definicion == 0)
        return 0;
    QByteArray bytes = prueba::LeerFichero(fichero);
    int danadas = 0;
    for (qsizetype p = 0; p + pagina <= bytes.size(); p += pagina) {
        const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData() + p);
        const guint32 duena = u[4] | (u[5] << 8) | (u[6] << 16) | (guint32(u[7]) << 24);
        // Jet 4 data page: type 1, then the page of the table it belongs to.
        if (u[0] == 0x01 && duena == definicion) {
            bytes.replace(p, pagina, QByteArray(pagina, relleno));
            ++danadas;
        }
    }
    prueba::EscribirFichero(fichero, bytes);
    return danadas;
}

// Overwrites one page of a Jet 4 file (4096-byte pages) with zeros, as a disk fault leaves it.
inline void AnularPaginaJet(const QString& fichero, int pagina) {
    constexpr qsizetype kPagina = 4096;
    QByteArray bytes = prueba::LeerFichero(fichero);
    bytes.replace(pagina * kPagina, kPagina, QByteArray(kPagina, '\0'));
    prueba::EscribirFichero(fichero, bytes);
}
