#include "fuente_tsv.h"

#include <regex>

namespace cdb {

namespace {

[[noreturn]] void Fallo(const std::string& fichero, size_t linea, const std::string& que) {
    throw ErrorFuente(fichero + ":" + std::to_string(linea) + ": " + que);
}

// Number of code points, or -1 when the bytes are not valid UTF-8.
long LargoUtf8(const std::string& s) {
    long n = 0;
    for (size_t i = 0; i < s.size(); ++n) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: below 0x80 one byte, 0xC2 to 0xDF two (0xC0 and 0xC1
        // refused), 0xE0 to 0xEF three, 0xF0 to 0xF4 four. Each following byte must be 10xxxxxx.
        // "día" is 4 bytes and 3 code points.
        const size_t largo = c < 0x80                          ? 1
                             : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2
                             : (c & 0xF0) == 0xE0              ? 3
                             : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4
                                                               : 0;
        if (largo == 0 || i + largo > s.size())
            return -1;
        for (size_t k = 1; k < largo; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return -1;
        i += largo;
    }
    return n;
}

std::vector<std::string> Partir(const std::string& linea, char separador) {
    std::vector<std::string> partes;
    size_t inicio = 0;
    for (;;) {
        const size_t fin = linea.find(separador, inicio);
        // Empty fields are kept: "a\t\tb" gives three parts, "" gives one empty part. When no
        // separator is left, fin - inicio with npos takes the rest of the line.
        partes.push_back(linea.substr(inicio, fin - inicio));
        if (fin == std::string::npos)
            return partes;
        inicio = fin + 1;
    }
}

void ComprobarCampo(const Columna& c, const std::string& v, const std::string& fichero,
                    size_t linea) {
    const std::string donde = "columna " + c.nombre + ": ";
    // Emptiness is checked first, so an empty optional field skips the other checks.
    if (v.empty()) {
        if (c.obligatoria)
            Fallo(fichero, linea, donde + "vacía");
        return;
    }
    if (v.front() == ' ' || v.back() == ' ')
        Fallo(fichero, linea, donde + "blancos al principio o al final");
    if (c.tipo == TipoColumna::Entero) {
        // At most nine digits with an optional minus, so later std::stoi calls cannot overflow.
        static const std::regex entero("-?[0-9]{1,9}");
        if (!std::regex_match(v, entero))
            Fallo(fichero, linea, donde + "no es un número entero: " + v);
    } else if (LargoUtf8(v) > c.largo) {
        Fallo(fichero, linea, donde + "más de " + std::to_string(c.largo) + " caracteres");
    }
}

} // namespace

std::vector<Fila> LeerFuente(const Tabla& t, const std::string& fichero, const std::string& texto) {
    if (LargoUtf8(texto) < 0)
        Fallo(fichero, 0, "el texto no es UTF-8 válido");
    std::vector<std::string> lineas = Partir(texto, '\n');
    // Only one empty part is dropped, so a file ending in two newlines reports an empty line.
    if (!lineas.empty() && lineas.back().empty())
        lineas.pop_back(); // the newline that ends the last line
    if (lineas.empty())
        Fallo(fichero, 1, "falta la línea de cabecera");

    std::string cabecera;
    for (const auto& c : t.columnas)
        cabecera += (cabecera.empty() ? "" : "\t") + c.nombre;

    std::vector<Fila> filas;
    for (size_t n = 0; n < lineas.size(); ++n) {
        const std::string& linea = lineas[n];
        const size_t numero = n + 1;
        // Any control byte other than tab, such as the CR of a CRLF line end, is refused, even on
        // the header.
        for (const char ch : linea)
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')
                Fallo(fichero, numero, "carácter de control en la línea (¿fin de línea CR?)");
        if (n == 0) {
            // Exact, case-sensitive match, e.g. "DIA\tSANTO" for Santoral.
            if (linea != cabecera)
                Fallo(fichero, numero, "la cabecera debe ser: " + cabecera);
            continue;
        }
        if (linea.empty())
            Fallo(fichero, numero, "línea vacía");
        Fila campos = Partir(linea, '\t');
        // A trailing tab counts as one more, empty, field, so the row fails this count.
        if (campos.size() != t.columnas.size())
            Fallo(fichero, numero,
                  "se esperaban " + std::to_string(t.columnas.size()) + " campos y hay " +
                      std::to_string(campos.size()));
        for (size_t i = 0; i < campos.size(); ++i)
            ComprobarCampo(t.columnas[i], campos[i], fichero, numero);
        // The rule runs only after every field has passed ComprobarCampo, so it may parse integers
        // freely.
        if (t.comprobar) {
            const std::string fallo = t.comprobar(campos);
            if (!fallo.empty())
                Fallo(fichero, numero, fallo);
        }
        filas.push_back(std::move(campos));
    }
    return filas;
}

void ComprobarClaves(const Tabla& t, const std::string& fichero, const std::vector<Fila>& filas,
                     ValoresCargados& cargados) {
    for (const auto& indice : t.indices) {
        if (!indice.unico)
            continue;
        std::map<std::string, size_t> vistos;
        for (size_t n = 0; n < filas.size(); ++n) {
            std::string clave;
            for (const auto& col : indice.columnas)
                clave += filas[n][t.PosicionColumna(col)] + '\t';
            const auto [pos, nueva] = vistos.emplace(clave, n + 2);
            if (!nueva)
                Fallo(fichero, n + 2,
                      "clave repetida en " + indice.nombre + " (ya en la línea " +
                          std::to_string(pos->second) + ")");
        }
    }
    for (const auto& r : t.referencias) {
        // operator[] yields an empty set when the referenced table was never recorded, so every
        // row then fails instead of passing.
        const auto& validos = cargados[r.tabla + "." + r.columnaDestino];
        const int col = t.PosicionColumna(r.columna);
        for (size_t n = 0; n < filas.size(); ++n)
            if (!validos.count(filas[n][col]))
                Fallo(fichero, n + 2,
                      r.columna + " " + filas[n][col] + " no está en " + r.tabla + "." +
                          r.columnaDestino);
    }
    // Values are recorded only after every check passed. Every column is recorded, not only those
    // referred to; a throw leaves this table out of cargados.
    for (size_t c = 0; c < t.columnas.size(); ++c)
        for (const auto& f : filas)
            cargados[t.nombre + "." + t.columnas[c].nombre].insert(f[c]);
}

} // namespace cdb
