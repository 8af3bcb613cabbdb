// The contacts' "simple mail list" import: a text file of addresses from anywhere, one contact
// per line. Every line that is not blank is imported, found already there or skipped with its
// reason, and the book keeps one index row per contact.
#include "ImportarAgenda.h"
#include "UBaseDatos.h"
#include "vdrcodif.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    static QTemporaryDir carpeta;
    static TVDBDatabase bd;
    static const bool creada = [] {
        bd.Directorio = carpeta.path();
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Create();
        bd.ExecSQL(
            QStringLiteral("PRAGMA synchronous = OFF")); // speed only: nothing outlives a run
        return CrearEsquemaDataDB(bd, nullptr);
    }();
    if (!creada)
        __builtin_trap();
    static TAlmacenAgenda almacen(bd);
    const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    const QStringList lineas =
        DecodificarTexto(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (TLibro libro : {TLibro::Personal, TLibro::Empresas}) {
        const TResumenImportacion r =
            ImportarListaCorreos(almacen, libro, QStringLiteral("_TODOS"), lineas);
        const TTablasLibro& tl = TablasLibro(libro);
        const int contactos =
            bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tl.Contactos).toInt();
        const int indice = bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tl.Indice).toInt();
        if (r.Leidos != r.Importados + r.Existentes + r.Omitidos.size() ||
            contactos != r.Importados || indice != r.Importados)
            __builtin_trap();
        bd.ExecSQL(QStringLiteral("DELETE FROM ") + tl.Contactos);
        bd.ExecSQL(QStringLiteral("DELETE FROM ") + tl.Indice);
    }
    return 0;
}
