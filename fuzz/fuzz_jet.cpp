// Jet files of older releases (BUS.MDB, BUA.DB, BCO.MDB) are read by the legacy import: any
// bytes either raise EJetError or give a working copy that opens and whose every table reads.
#include "jetimportador.h"
#include "vdbdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    QTemporaryDir carpeta;
    const QString jet = carpeta.filePath(QStringLiteral("BUS.MDB"));
    {
        QFile f(jet);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char*>(datos), qint64(tamano));
    }
    try {
        TablasJet(jet);
        ImportarJet(jet, RutaCopiaTrabajo(jet), {});
    } catch (const EJetError&) {
        return 0;
    }
    TVDBDatabase bd;
    bd.Directorio = carpeta.path();
    bd.NombreBD = QStringLiteral("BUS.MDB.zdb");
    bd.Open();
    for (const QString& t : bd.TableNames())
        bd.RecorrerSQL(QStringLiteral("SELECT * FROM ") + IdentificadorSql(t), {},
                       [](const TSentenciaVdr&) {});
    return 0;
}
