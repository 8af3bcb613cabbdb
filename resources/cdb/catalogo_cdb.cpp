/*
 * Defines the fixed catalogue of reference tables. Each Tabla names its source file, its columns
 * (built by Entero and Texto), its indexes, its references to earlier tables and an optional row
 * rule. LeerFuente runs a row rule only after every field has passed its column check, so the
 * rules can parse integer fields with std::stoi; each rule returns a fault text, or an empty one
 * when the row is accepted. Catalogo builds the list on its first call and hands out that same
 * vector afterwards. The list order is the load order, so CLIPais must stay before METAR, which
 * refers to it.
 */
#include "catalogo_cdb.h"

#include <regex>

namespace cdb {

namespace {

// Integer columns carry no length and are always mandatory.
Columna Entero(const char* nombre) {
    return {nombre, TipoColumna::Entero, 0, true};
}
// Texts are mandatory by default; pass false for columns such as PW, which may be empty.
Columna Texto(const char* nombre, int largo, bool obligatoria = true) {
    return {nombre, TipoColumna::Texto, largo, obligatoria};
}

int DiasDelMes(int mes) {
    // The array is indexed with no range check, so callers must test that mes is 1 to 12 first;
    // February has 29 days so that 229 is accepted.
    static const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return dias[mes - 1];
}

// DIA is month x 100 + day; 29 February counts.
std::string ComprobarClaveDia(const std::string& texto) {
    // Example: "1231" gives month 12, day 31, accepted; "230" gives day 30 > 29, rejected; "1305"
    // fails on the month. The month test comes first so that DiasDelMes never reads outside its
    // array.
    const int dia = std::stoi(texto);
    const int mes = dia / 100;
    if (mes < 1 || mes > 12 || dia % 100 < 1 || dia % 100 > DiasDelMes(mes))
        return "el día " + texto + " no existe (mes x 100 + día)";
    return {};
}

std::string ComprobarPrimeraColumnaDia(const Fila& f) {
    return ComprobarClaveDia(f[0]);
}

std::string ComprobarReglaSemanal(const Fila& f) {
    // Fields are MES, ORD and DS, columns 0 to 2 of TSI; ORD 0 passes with any DS from 0 to 7.
    const int mes = std::stoi(f[0]), ord = std::stoi(f[1]), ds = std::stoi(f[2]);
    if (mes < 1 || mes > 12)
        return "MES fuera de 1 a 12";
    if (ds < 0 || ds > 7)
        return "DS fuera de 0 a 7";
    if (ord < 0)
        return "ORD negativo";
    if (ord >= 1 && ord <= 9 && ds == 0)
        return "ORD 1 a 9 necesita un día de la semana DS de 1 a 7";
    // For ORD of 10 or more, ord / 10 + 6 must not pass the month's end: ORD 25 in February gives
    // 2 + 6 = 8, accepted; ORD 250 gives 25 + 6 = 31 > 29, rejected.
    if (ord >= 10 && (ord / 10 < 1 || ord / 10 + 6 > DiasDelMes(mes)))
        return "ORD " + f[1] + " da días fuera del mes";
    return {};
}

std::string ComprobarDecenio(const Fila& f) {
    // Equal DESDE and HASTA pass; only a later DESDE is a fault.
    if (std::stoi(f[0]) > std::stoi(f[1]))
        return "DESDE es posterior a HASTA";
    return {};
}

std::string ComprobarPatron(const std::string& valor, const std::regex& patron, const char* que) {
    // regex_match must cover the whole value, so "EGLLX" fails the four-character code pattern;
    // the message carries que and the value.
    if (!std::regex_match(valor, patron))
        return std::string(que) + " no válido: " + valor;
    return {};
}

std::string ComprobarEstacion(const Fila& f) {
    // Patterns are compiled once. Checking stops at the first failing field: code (column 2), then
    // latitude (3), then longitude (4); latitude needs minutes 00 to 59, as in "40-25N".
    static const std::regex icao("[A-Z0-9]{4}"), latitud("[0-9]{2}-[0-5][0-9][NS]"),
        longitud("[0-9]{3}-[0-5][0-9][EW]");
    std::string e = ComprobarPatron(f[2], icao, "código OACI");
    if (e.empty())
        e = ComprobarPatron(f[3], latitud, "latitud");
    if (e.empty())
        e = ComprobarPatron(f[4], longitud, "longitud");
    return e;
}

std::string ComprobarPais(const Fila& f) {
    static const std::regex codigo("[A-Z]{2}");
    return ComprobarPatron(f[0], codigo, "código de país");
}
std::string ComprobarBanco(const Fila& f) {
    static const std::regex codigo("[0-9]{4}");
    return ComprobarPatron(f[0], codigo, "código de entidad");
}
std::string ComprobarServidor(const Fila& f) {
    // Column 1 (DIR): lower-case letters, digits, dots and hyphens, not starting or ending with a
    // dot or hyphen; one character is accepted.
    static const std::regex nombre("[a-z0-9]([a-z0-9.-]*[a-z0-9])?");
    return ComprobarPatron(f[1], nombre, "nombre de servidor");
}

std::vector<Tabla> CrearCatalogo() {
    // Only indexes marked unique are checked for repeats by ComprobarClaves, so IDXTDI and
    // IDXMETAR allow repeated keys. METAR's PAIS must appear in CLIPais.CODIGO.
    return {
        {"Santoral",
         "santoral.tsv",
         {Entero("DIA"), Texto("SANTO", 255)},
         {{"IDXSantoral", {"DIA"}, true}},
         {},
         ComprobarPrimeraColumnaDia},
        {"TDI",
         "tdi.tsv",
         {Entero("DIA"), Texto("TEXTO", 255), Texto("PW", 255, false)},
         {{"IDXTDI", {"DIA"}, false}},
         {},
         ComprobarPrimeraColumnaDia},
        {"TAI",
         "tai.tsv",
         {Entero("ANO"), Texto("TEXTO", 255), Texto("PW", 255, false)},
         {{"IDXTAI", {"ANO"}, false}},
         {},
         nullptr},
        {"TSI",
         "tsi.tsv",
         {Entero("MES"), Entero("ORD"), Entero("DS"), Texto("TEXTO", 255), Texto("PW", 255, false)},
         {{"IDXTSI", {"MES"}, false}},
         {},
         ComprobarReglaSemanal},
        {"TCI",
         "tci.tsv",
         {Entero("DESDE"), Entero("HASTA"), Texto("TEXTO", 255), Texto("PW", 255, false)},
         {{"IDXTCI", {"DESDE", "HASTA"}, false}},
         {},
         ComprobarDecenio},
        {"TSH",
         "tsh.tsv",
         {Texto("PAIS", 50), Texto("DIR", 100), Texto("DESCRI", 255)},
         {{"IDXTSH", {"DIR"}, true}},
         {},
         ComprobarServidor},
        {"CLIPais",
         "clipais.tsv",
         {Texto("CODIGO", 2), Texto("PAIS", 60)},
         {{"IDXCLIPais", {"PAIS"}, true}, {"IDXCLIPais_Codigo", {"CODIGO"}, true}},
         {},
         ComprobarPais},
        {"METAR",
         "metar.tsv",
         {Texto("PAIS", 2), Texto("LUGAR", 80), Texto("ICAO", 4), Texto("Latitud", 10),
          Texto("Longitud", 10), Texto("UpperAirElevation", 10, false)},
         {{"IDXMETAR", {"PAIS", "LUGAR"}, false}, {"IDXMETAR_ICAO", {"ICAO"}, true}},
         {{"PAIS", "CLIPais", "CODIGO"}},
         ComprobarEstacion},
        {"Paises",
         "paises.tsv",
         {Texto("PS", 25), Texto("PAIS", 60)},
         {{"IDXPaises", {"PAIS"}, true}, {"IDXPaises_PS", {"PS"}, true}},
         {},
         nullptr},
        {"Bancos",
         "bancos.tsv",
         {Texto("CODIGO", 4), Texto("Nombre", 100)},
         {{"IDXBancos", {"CODIGO"}, true}},
         {},
         ComprobarBanco},
        {"Tarjetas",
         "tarjetas.tsv",
         {Texto("Nombre", 50)},
         {{"IDXTarjetas", {"Nombre"}, true}},
         {},
         nullptr},
    };
}

} // namespace

int Tabla::PosicionColumna(const std::string& nombre) const {
    // Exact, case-sensitive linear search; -1 when absent. ComprobarClaves indexes rows with this
    // result directly, so every name listed in an index or reference must be a column of the same
    // table.
    for (size_t i = 0; i < columnas.size(); ++i)
        if (columnas[i].nombre == nombre)
            return static_cast<int>(i);
    return -1;
}

const std::vector<Tabla>& Catalogo() {
    // A function-local static is initialised once, even under concurrent first calls, and the
    // returned reference stays valid for the rest of the program.
    static const std::vector<Tabla> catalogo = CrearCatalogo();
    return catalogo;
}

} // namespace cdb
