// The main window's databases: Data.db (BDUS) with its tables, and the read-only reference
// database Zentilo.cdb (BCA). Folders, keys and the log come from the settings unit
// (DirDatos, DirPrograma, LogErrores; keys from Zentilo.keys or the environment).
#pragma once

#include "Constantes.h"
#include "Esquema.h"
#include "UArranque.h"
#include "vdbmotor.h"
#include "vdrlog.h"
#include "vdrvdb.h"

#include <functional>
#include <optional>

// Name the file has while it is being created: it becomes Data.db only once complete.
inline const QString SufijoCreacion = QStringLiteral(".creando");
// In the user's folder: Data.db's derived key for each salt lately opened (see vdbclaves.h).
inline const QString FicheroClaveDatos = QStringLiteral("Data.clave");
// That file in the user's folder dirUsuario; empty when there is none.
QString FicheroCacheClave(const QString& dirUsuario);

// Writes the whole schema into an open, empty database with the guards of each step;
// false when any step failed (each failure logged with its context). antesDeTabla, when
// set, runs before each table (progress, tests).
bool CrearEsquemaDataDB(TVDBDatabase& bd, TErrorLog* log,
                        const std::function<void(const TTablaEsquema&)>& antesDeTabla = {});
// Appends the rows a fresh file holds in table t (the database panel re-seeds with them).
void EscribirFilas(TVDBDatabase& bd, const TTablaEsquema& t);
// Creates the tables of the schema the file lacks (with their indexes and rows); the names
// of the tables created.
QStringList CompletarEsquemaDataDB(TVDBDatabase& bd);
// Creates the indexes added to tables after a release; a failure is logged and the file
// works without them.
void CompletarIndicesDataDB(TVDBDatabase& bd);

class TBasesDatos {
public:
    TBasesDatos();
    ~TBasesDatos();

    // Data.db and its tables.
    TVDBDatabase BDUS;
    TVDBQuery SQLBUS;
    TVDBTable BUSUsuario;
    TVDBTable Citas;
    TvdrDBNotas Notas;
    TvdrDBNotasBreves NotasRapidas;
    TVDBTable T1;
    TVDBTable T2;

    // Zentilo.cdb and its tables (Santoral ... TCI open with the database).
    TVDBDatabase BCA;
    TVDBTable Santoral;
    TVDBTable TDI;
    TVDBTable TAI;
    TVDBTable TSI;
    TVDBTable TCI;
    TVDBTable TSH;
    TVDBTable METAR;
    TVDBTable CLIPais;
    TVDBQuery BCASQL;

    bool ExisteBaseDatos() const;
    // Builds Data.db under a temporary name and renames it when every step worked, so a
    // failed creation leaves no Data.db; false then (failures logged in log, when given).
    // Leaves it closed. antesDeConfirmar, when set, writes more in the creation's own commit
    // (what it throws fails the creation).
    bool CrearBaseDatos(const std::function<void(const TTablaEsquema&)>& antesDeTabla = {},
                        TErrorLog* log = LogErrores.get(),
                        const std::function<void()>& antesDeConfirmar = {});
    // Whether a new user's first start is still to come (Usuario.PrimeraVez); BUSUsuario is
    // left open on its row, for the caller to close.
    bool PrimeraVez();
    // The welcome notes of today and tomorrow, from the resources in dirPrograma (a note that
    // cannot be had is left out), and PrimeraVez cleared; after PrimeraVez, inside the
    // caller's transaction.
    void EscribirNotasBienvenida(const QString& dirPrograma, TDateTime hoy);
    // Opens Data.db (shared), creates any table it lacks, opens Notas, Citas, NotasRapidas.
    // Raises EVDBError: the program cannot run without it.
    void AbrirBDUS();
    // What the data folder holds (ExaminarDatos), read through BDUS: when the data is current
    // the connection stays open for the next AbrirBDUS, which then skips a second key
    // derivation.
    TDatosExistentes ExaminarBDUS();
    void CerrarBDUS();
    void PonerVersion(int version);
    // The data version; nullopt when it cannot be read (logged): never an old version.
    std::optional<int> ObtenerVersion();
    // Raises EVDBError; the callers guard it.
    void AbrirBCA();
    void CerrarBCA();
    // The mail account of the single rows of EmailServidorSMTP and EmailCuentasPOP.
    void CargarCorreo(TXCorreo& correo);
    // The password of a mail table's first row (sealed; one left in clear is sealed now).
    QString LeerPasswordCorreo(const QString& tabla);
    // A fingerprint of the sealed passwords the last CargarCorreo could not open (another
    // user's or computer's key: a restored backup, a copied Data.db); empty when none.
    QByteArray HuellaPasswordsIlegibles;

private:
    bool bdusExaminada_ = false;
    // The raw key of the Data.db this object just created: its examination derives nothing.
    QByteArray claveCreada_;
    void PrepararBDUS(bool exclusivo);
    void Registrar(const std::exception& e, const QString& contexto);
};

// A first start derives the new Data.db's raw key (passphrase clave, a fresh salt) on a worker
// while the start-up picture shows; the creation then takes it instead of deriving its own.
// Used once, and only for that passphrase.
void AdelantarClaveCreacion(const QByteArray& clave);
// Any other start derives the key of the Data.db at ruta (passphrase clave, the salt the file
// begins with) as the program starts, unless the cache file holds it; the examination of that
// same file then takes it. With TClaveBD::BCA it is Zentilo.cdb's, taken by the next AbrirBCA
// (the key shipped beside it when it is this file's).
void AdelantarClaveApertura(const QByteArray& clave, const QString& ruta,
                            TClaveBD cual = TClaveBD::BDUS, const QString& cache = QString());
// Waits for Data.db's derivation nobody took and forgets it.
void DescartarClaveCreacion();
// The same for both databases' derivations.
void DescartarClavesAdelantadas();
