// The tables of the reference database Zentilo.cdb: their source files, columns and indexes.
#pragma once

#include <string>
#include <vector>

namespace cdb {

enum class TipoColumna { Entero, Texto };

struct Columna {
    std::string nombre;
    TipoColumna tipo;
    int largo = 0;           // characters, for texts
    bool obligatoria = true; // an empty field is an error
};

struct Indice {
    std::string nombre;
    std::vector<std::string> columnas;
    bool unico = false;
};

// A column whose values must exist in a column of a table loaded before it.
struct Referencia {
    std::string columna;
    std::string tabla;
    std::string columnaDestino;
};

using Fila = std::vector<std::string>;

struct Tabla {
    std::string nombre;
    std::string fichero; // source file in the reference folder
    std::vector<Columna> columnas;
    std::vector<Indice> indices;
    std::vector<Referencia> referencias;
    // Rules a row must keep beyond its column types; returns the fault or an empty text.
    std::string (*comprobar)(const Fila&) = nullptr;

    int PosicionColumna(const std::string& nombre) const;
};

// Every table, in the order they are built (referenced tables first).
const std::vector<Tabla>& Catalogo();

} // namespace cdb
