// Reading and checking the tab-separated sources of the reference tables.
#pragma once

#include "catalogo_cdb.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cdb {

// A fault of a source, told as "file:line: what".
class ErrorFuente : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Values already loaded, by "Table.COLUMN", for the references of later tables.
using ValoresCargados = std::map<std::string, std::set<std::string>>;

// The rows of a table's source text: UTF-8, LF line ends, a header naming the columns in order,
// then one row per line with exactly one field per column. Throws ErrorFuente at the first fault.
std::vector<Fila> LeerFuente(const Tabla& t, const std::string& fichero, const std::string& texto);

// Unique indexes and references across rows; records the table's values for later tables.
void ComprobarClaves(const Tabla& t, const std::string& fichero, const std::vector<Fila>& filas,
                     ValoresCargados& cargados);

} // namespace cdb
