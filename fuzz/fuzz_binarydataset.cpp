// Temporary-table files are read back from the data folder, where anything may lie.
#include "UBinaryDataSet.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    // Static: one folder lasts the whole run, and each input overwrites the same t.data.
    static QTemporaryDir carpeta;
    const QString ruta = carpeta.path() + QStringLiteral("/t.data");
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(datos), qint64(tamano));
    }
    TBinaryDataSet t;
    t.TableName = ruta;
    t.ReadOnly = true;
    try {
        t.Open();
        int vueltas = 0;
        // At most 1000 records are walked, each field read as text, then the last, previous and
        // first records are visited; only vdrdbError is caught, so any other exception leaves this
        // function.
        for (t.First(); !t.Eof() && vueltas < 1000; t.Next(), ++vueltas)
            for (const TFieldDef& d : t.FieldDefs)
                t.AsString(d.Nombre);
        t.Last();
        t.Prior();
        t.SetRecNo(1);
        t.Close();
    } catch (const vdrdbError&) {
    }
    return 0;
}
