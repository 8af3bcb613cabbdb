// Builds the enciphered reference database Zentilo.cdb from the tab-separated sources.
//   ConstruirCdb FOLDER_OF_SOURCES OUTPUT_FILE KEYS_FILE
// The key is ZENTILO_CDB_KEY (hexadecimal) when set, else [Claves] BCA of the keys file.
// Every source is read and checked before anything is written; the output appears only whole.
#include "catalogo_cdb.h"
#include "fuente_tsv.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using namespace cdb;

namespace {

class Fallo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string LeerTexto(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f)
        throw Fallo("no se puede leer " + ruta.string());
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Recortar(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// [Claves] BCA of an ini file.
std::string ClaveDelFichero(const fs::path& ruta) {
    std::istringstream lineas(LeerTexto(ruta));
    std::string linea;
    bool enClaves = false;
    while (std::getline(lineas, linea)) {
        linea = Recortar(linea);
        if (!linea.empty() && linea.front() == '[')
            enClaves = linea == "[Claves]";
        else if (enClaves && linea.rfind("BCA", 0) == 0 && linea.find('=') != std::string::npos &&
                 Recortar(linea.substr(0, linea.find('='))) == "BCA")
            return Recortar(linea.substr(linea.find('=') + 1));
    }
    throw Fallo("falta [Claves] BCA en " + ruta.string());
}

std::string DesdeHexadecimal(const std::string& hex) {
    if (hex.empty() || hex.size() % 2 != 0 ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw Fallo("la clave de Zentilo.cdb no es un texto hexadecimal válido");
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Clave(const fs::path& ficheroClaves) {
    const char* entorno = std::getenv("ZENTILO_CDB_KEY");
    return DesdeHexadecimal(entorno && *entorno ? std::string(entorno)
                                                : ClaveDelFichero(ficheroClaves));
}

class Base {
public:
    explicit Base(const fs::path& ruta) {
        if (sqlite3_open_v2(ruta.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw Fallo("no se puede crear " + ruta.string());
    }
    ~Base() { sqlite3_close(db_); }
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    void PonerClave(const std::string& clave) {
        if (sqlite3_key(db_, clave.data(), static_cast<int>(clave.size())) != SQLITE_OK)
            Error("poniendo la clave");
    }
    void Ejecutar(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Error(sql);
    }
    void Insertar(const Tabla& t, const std::vector<Fila>& filas) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, SentenciaInsertar(t).c_str(), -1, &st, nullptr) != SQLITE_OK)
            Error("preparando " + t.nombre);
        for (const auto& f : filas) {
            sqlite3_reset(st);
            for (size_t i = 0; i < f.size(); ++i) {
                const int n = static_cast<int>(i) + 1;
                if (t.columnas[i].tipo == TipoColumna::Entero)
                    sqlite3_bind_int64(st, n, std::stoll(f[i]));
                else
                    sqlite3_bind_text(st, n, f[i].c_str(), static_cast<int>(f[i].size()),
                                      SQLITE_TRANSIENT);
            }
            if (sqlite3_step(st) != SQLITE_DONE) {
                sqlite3_finalize(st);
                Error("insertando en " + t.nombre);
            }
        }
        sqlite3_finalize(st);
    }

private:
    [[noreturn]] void Error(const std::string& que) {
        throw Fallo(que + ": " + sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
};

void Construir(const fs::path& fuentes, const fs::path& salida, const fs::path& claves) {
    const std::string clave = Clave(claves);

    std::vector<std::vector<Fila>> datos;
    ValoresCargados cargados;
    for (const auto& t : Catalogo()) {
        const fs::path ruta = fuentes / t.fichero;
        datos.push_back(LeerFuente(t, ruta.string(), LeerTexto(ruta)));
        ComprobarClaves(t, ruta.string(), datos.back(), cargados);
    }

    const fs::path temporal = salida.string() + ".tmp";
    fs::remove(temporal);
    try {
        {
            Base db(temporal);
            db.PonerClave(clave);
            // SQLCipher 3 settings written out, so a later SQLCipher can be told them.
            db.Ejecutar("PRAGMA cipher_page_size = 1024");
            db.Ejecutar("PRAGMA kdf_iter = 64000");
            db.Ejecutar("BEGIN");
            for (size_t i = 0; i < Catalogo().size(); ++i) {
                const Tabla& t = Catalogo()[i];
                db.Ejecutar(SentenciaCrearTabla(t));
                db.Insertar(t, datos[i]);
                for (const auto& indice : t.indices)
                    db.Ejecutar(SentenciaCrearIndice(t, indice));
            }
            db.Ejecutar("COMMIT");
        }
        fs::rename(temporal, salida);
    } catch (...) {
        fs::remove(temporal);
        throw;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "Uso: ConstruirCdb CARPETA_FUENTES FICHERO_SALIDA FICHERO_CLAVES\n";
        return 2;
    }
    try {
        Construir(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "ConstruirCdb: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
