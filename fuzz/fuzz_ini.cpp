// The ini loader takes any file a user may have edited by hand.
#include "vdrini.h"

#include "vdrcodif.h"
#include "vdrfichero.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    TvdrIniFile ini;
    // The bytes are decoded to text and split into lines before the ini sees them.
    ini.SetStrings(PartirLineas(DecodificarTexto(bytes)));
    QStringList secciones;
    ini.ReadSections(secciones);
    // Each section found is read as an integer, a font, a colour and a numbered list, with
    // defaults, so every typed reader meets the input; GetStrings then writes it all back.
    for (const QString& s : secciones) {
        ini.ReadInteger(s, QStringLiteral("Numero"), 0);
        ini.ReadFont(s, QStringLiteral("Letra"), TFuenteIni{});
        ini.ReadColor(s, QStringLiteral("Color"), clBlack);
        QStringList lista;
        ini.ReadNumberedList(s, lista, QString());
    }
    QStringList todo;
    ini.GetStrings(todo);
    return 0;
}
