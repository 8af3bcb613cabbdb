// The upgrade of an older release's data, one numbered step at a time, without a window:
// the progress window (UTraspaso.h) only shows what this driver reports.
//
// Every legacy step works on the working copies of the legacy files in one transaction, with
// a savepoint per guarded change, and commits the version it reached as a marker in each copy;
// an interrupted run resumes at the marker. The legacy files themselves are only read. The
// copy into Data.db builds the file under another name and renames it once complete; the
// steps on Data.db are one transaction each, the stored version their marker.
#pragma once

#include "jetalmacen.h"
#include "vdrsobre.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

// Release that wrote each older data version; empty for a version outside the table.
QString ReleaseDeVersion(int version);
// Overall gauge units each part of the run is expected to use: entry 0 the opening
// messages, entry k the step that leaves version k + 3.
inline constexpr std::array<int, 18> MensajesPorPaso{4,  14, 10, 9, 10, 0,  0, 7, 4,
                                                     11, 5,  7,  2, 2,  29, 7, 2, 1};
// The step a stored version starts with (0 for a version without one) and the overall
// gauge's value at that step.
int PrimerPaso(int version);
int InicioBarra(int paso);
int MaximoBarra();

// Marker table of the working copy: the data version its last committed step reached.
inline constexpr const char* TablaMarcaTraspaso = "JetTraspaso";

// The gauges and label of the window, as the driver leaves them.
struct TProgresoTraspaso {
    QString Operacion;
    int Paso = 0, PasoMaximo = 100;
    int Barra = 0, BarraMaximo = 100;
};

class TVDBDatabase;

// What the system said when a file of the run could not be read or written.
enum class TCausaFallo { Ninguna, DiscoLleno, SinPermiso, ErrorDisco };

// Why a run stopped before its end.
struct TFalloTraspaso {
    QString Fichero; // the legacy file's name; empty when no file is to blame
    QString Tabla;   // the damaged table, when known
    QString Detalle;
    bool Danado = false; // the file cannot be read whole: trying again changes nothing
    bool VersionDesconocida = false;
    bool Falta = false; // Fichero, which the data's version needs, is not in the folder
    TCausaFallo Causa = TCausaFallo::Ninguna;
};

// The system's cause behind a failure (the engine's result code, a file the system refused);
// Ninguna for any other failure.
TCausaFallo CausaDelSistema(const std::exception& e);

// A failure no guarded change may pass over (a value that cannot be read, a disk that is
// full): the run stops with nothing of its step committed, and the next start redoes the step.
class ETraspasoDetenido : public std::runtime_error {
public:
    explicit ETraspasoDetenido(TFalloTraspaso fallo);
    TFalloTraspaso Fallo;
};

// True for the failures that stop the run wherever they happen.
bool DetieneTraspaso(const std::exception& e);

class TTraspaso {
public:
    TTraspaso(QString dirDatos, QString dirPrograma, QByteArray clave);
    ~TTraspaso();

    // The window repaints from Progreso; tests leave it empty.
    std::function<void()> Repintar;
    // The pauses that let the user read each message; tests make them zero.
    std::function<void(int ms)> Pausa;
    // Called at each point where a crash could cut the run ("cambio:<paso>:<n>" after a
    // guarded change, "confirmar:<paso>" before a step's commit, "paso:<paso>" after it).
    std::function<void(const QString& punto)> AlPunto;

    // Cost of the vault password's hash; tests make it the minimum.
    TLimitesArgon LimitesContras = LimitesArgonModerados();
    // Called on the worker that works out the vault password's hash once it is done, before the
    // copy stores it; tests hold it there to see the copy go on meanwhile.
    std::function<void()> AlCalcularPasswordContras;

    TProgresoTraspaso Progreso;
    QStringList Mensajes;
    QString VersionAnterior;
    // Filled when Ejecutar returns false.
    TFalloTraspaso Fallo;

    // Runs the upgrade from the stored version (decimal text). True when the data reached
    // this program's version; false after a failure, which is in the log.
    bool Ejecutar(const QString& versionDatosAnterior);
    // The version the run started from, once known (the marker of a run cut short wins).
    int VersionInicial() const { return versionInicial_; }

    // What the steps use.
    void MostrarOperacion(const QString& texto);
    void CopiarDatosAnteriores(int version);
    TBUS& BUS();
    TBUA& BUA();
    // Data.db of the steps that work on it (the file being built, for the copy).
    TVDBDatabase& BDUS();
    const QString& DirDatos() const { return dirDatos_; }
    const QString& DirPrograma() const { return dirPrograma_; }
    void FijarPasoMaximo(int maximo);
    void AvanzarPaso();
    // One guarded change: a failure is logged with contexto (nothing when empty), its own
    // writes in every open store are undone and the step goes on. True when it went through.
    bool Cambio(const QString& contexto, const std::function<void()>& cambio);

    // The marker of the working copy in dirDatos; 0 when there is none.
    static int LeerMarca(const QString& dirDatos, const QByteArray& clave);

    // Name of Data.db while the copy builds it.
    static QString FicheroDataDBEnCurso();

private:
    // Reads the legacy files that have no working copy yet into one; nuevas gets the copies
    // made. False, with every copy made removed, when one cannot be read whole.
    bool ComprobarLegados(QStringList& nuevas);
    void AnotarFallo(const std::exception& e, const QString& fichero);
    // The legacy file the stored version needs and the folder lacks; empty when none.
    QString LegadoQueFalta(int version) const;
    // Removes the working copies when one was made from another file than the one now in
    // the folder: the run then starts over from the files in the folder.
    void DescartarCopiasAjenas();
    // The working copies, which hold the old passwords, once the data is in Data.db.
    void BorrarCopiasTrabajo();
    bool EjecutarPaso(int paso);
    bool EjecutarPasoLegado(int paso, const std::function<void(TTraspaso&)>& cambios);
    bool EjecutarCopia(const std::function<void(TTraspaso&)>& cambios);
    bool EjecutarPasoDataDB(int paso, const std::function<void(TTraspaso&)>& cambios);
    bool AbrirLegados(bool conBUA);
    void CerrarTodo();
    // The version of a Data.db the copy already made; 0 when there is none.
    int VersionDataDB();
    QList<TVDBDatabase*> Abiertas();
    void Punto(const QString& punto);

    QString dirDatos_, dirPrograma_;
    QByteArray clave_;
    std::unique_ptr<TBUS> bus_;
    std::unique_ptr<TBUA> bua_;
    std::unique_ptr<TVDBDatabase> bdus_;
    int versionInicial_ = 0;
    int pasoActual_ = 0, cambios_ = 0;
};

// Told to the user when the run stops before its end: what failed, whether the next start
// resumes, and the way out (a backup, or an empty database with the old files in apartado).
QString MsgTraspasoFallido(const TFalloTraspaso& fallo, const QString& ficheroLog,
                           const QString& apartado);

// Removes what an upgrade that reached its end may have left in dirDatos (working copies,
// the Data.db being built, files being imported); called once Data.db is current.
void BorrarRestosTraspaso(const QString& dirDatos);
