// Builds the enciphered reference database Zentilo.cdb from the tab-separated sources.
//   ConstruirCdb FOLDER_OF_SOURCES OUTPUT_FILE KEYS_FOLDER [KEYS_OUTPUT]
// The key follows the program's rule: ZENTILO_CDB_KEY, else [Claves] BCA of KEYS_FOLDER's
// Zentilo.keys. Every source is read and checked before anything is written; the output
// appears only whole. KEYS_OUTPUT, when given, gets that Zentilo.keys with the new file's
// derived key added (BCADerivada), so that no start-up derives it.
#include "catalogo_cdb.h"
#include "fuente_tsv.h"
#include "vdbclaves.h"
#include "vdbdatabase.h"
#include "vdrfichero.h"

#include <QString>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using namespace cdb;

namespace {

std::string LeerTexto(const fs::path& ruta) {
    // Binary mode keeps CR bytes, so LeerFuente can report CRLF line ends as control characters;
    // an unopenable file throws runtime_error.
    std::ifstream f(ruta, std::ios::binary);
    if (!f)
        throw std::runtime_error("no se puede leer " + ruta.string());
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

TTablaDef DefinicionMotor(const Tabla& t) {
    // Maps Entero to Int32 and Texto to VarChar with largo as its length. Only index names and
    // columns are passed to the engine; uniqueness and references were already checked on the
    // sources.
    TTablaDef def;
    def.nombre = Q(t.nombre);
    for (const auto& c : t.columnas) {
        TColumnaDef col;
        col.nombre = Q(c.nombre);
        col.tipo = c.tipo == TipoColumna::Entero ? TTipoCampo::Int32 : TTipoCampo::VarChar;
        col.longitud = c.largo;
        def.columnas << col;
    }
    for (const auto& i : t.indices) {
        TIndiceDef indice{Q(i.nombre), {}};
        for (const auto& c : i.columnas)
            indice.columnas << Q(c);
        def.indices << indice;
    }
    return def;
}

QString SentenciaInsertar(const TTablaDef& t) {
    // One "?" per column, in column order, quoted by IdentificadorSql, e.g. for Santoral the form
    // INSERT INTO Santoral (DIA, SANTO) VALUES (?, ?). The values built in Construir must follow
    // that same order.
    QStringList nombres, marcas;
    for (const auto& c : t.columnas) {
        nombres << IdentificadorSql(c.nombre);
        marcas << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(IdentificadorSql(t.nombre), nombres.join(QStringLiteral(", ")),
             marcas.join(QStringLiteral(", ")));
}

// The keys file with the entry of the derived key for the file at cdb in place of any earlier.
void EscribirClaves(const fs::path& programa, const QByteArray& clave, const fs::path& cdb,
                    const fs::path& destino) {
    const QByteArray linea = LineaClaveDerivada(clave, SalFichero(Q(cdb.string())));
    if (linea.isEmpty())
        throw std::runtime_error("no se puede derivar la clave de " + cdb.string());
    QByteArray texto;
    // Keys are compared lower-cased, so any earlier derived entry is dropped whatever its case;
    // blank lines are also dropped. Running twice leaves a single entry.
    const QByteArray prefijo = QByteArray(EntradaDerivadaBCA).toLower() + '=';
    for (const QByteArray& l :
         QByteArray::fromStdString(LeerTexto(programa / FicheroClaves)).split('\n')) {
        if (!l.trimmed().isEmpty() && !l.trimmed().toLower().startsWith(prefijo))
            texto += l + '\n';
    }
    texto += linea + '\n';
    QString error;
    if (!GuardarFicheroAtomico(Q(destino.string()), texto, &error))
        throw std::runtime_error("no se puede escribir " + destino.string() + ": " +
                                 error.toStdString());
    // Shipped beside the program, as readable as the file it came from.
    fs::permissions(destino, fs::status(programa / FicheroClaves).permissions());
}

void Construir(const fs::path& fuentes, const fs::path& salida, const fs::path& programa,
               const fs::path& claves) {
    // The same key enciphers the database and later feeds the derived entry in EscribirClaves.
    const QByteArray clave = ClaveBaseDatos(TClaveBD::BCA, Q(programa.string()));

    // datos[i] holds the rows of Catalogo()[i]. Every source is read and checked, references
    // included, before the temporary file exists, so a faulty source leaves no output behind.
    std::vector<std::vector<Fila>> datos;
    ValoresCargados cargados;
    for (const auto& t : Catalogo()) {
        const fs::path ruta = fuentes / t.fichero;
        datos.push_back(LeerFuente(t, ruta.string(), LeerTexto(ruta)));
        ComprobarClaves(t, ruta.string(), datos.back(), cargados);
    }

    // The database is written to "<output>.tmp" and renamed only when complete; a leftover
    // temporary is removed first.
    const fs::path temporal = salida.string() + ".tmp";
    fs::remove(temporal);
    try {
        {
            TVDBDatabase bd;
            bd.Directorio = Q(temporal.parent_path().string());
            bd.NombreBD = Q(temporal.filename().string());
            bd.Clave = clave;
            bd.Create();
            TTransaccionVdr transaccion(bd);
            for (size_t i = 0; i < Catalogo().size(); ++i) {
                const Tabla& t = Catalogo()[i];
                const TTablaDef def = DefinicionMotor(t);
                bd.CrearTabla(def);
                const QString insertar = SentenciaInsertar(def);
                for (const Fila& f : datos[i]) {
                    QVariantList valores;
                    for (size_t c = 0; c < f.size(); ++c)
                        valores << (t.columnas[c].tipo == TipoColumna::Entero
                                        ? QVariant(std::stoi(f[c]))
                                        : QVariant(Q(f[c])));
                    bd.ExecSQL(insertar, valores);
                }
            }
            transaccion.Commit();
            bd.Close();
        }
        fs::rename(temporal, salida);
    } catch (...) {
        // On any failure the temporary is removed and the error passed on; an existing output file
        // is left as it was.
        fs::remove(temporal);
        throw;
    }
    // The derived entry is computed for the file at the output path, so the keys are written only
    // after the rename has put it there.
    if (!claves.empty())
        EscribirClaves(programa, clave, salida, claves);
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count, 1 for any exception, 0 on success. Without a fifth
    // argument the path is empty and no keys file is written.
    if (argc != 4 && argc != 5) {
        std::cerr << "Uso: ConstruirCdb CARPETA_FUENTES FICHERO_SALIDA CARPETA_CLAVES "
                     "[CLAVES_SALIDA]\n";
        return 2;
    }
    try {
        Construir(argv[1], argv[2], argv[3], argc == 5 ? fs::path(argv[4]) : fs::path());
    } catch (const std::exception& e) {
        std::cerr << "ConstruirCdb: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
