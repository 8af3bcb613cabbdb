/*
 * Wraps SQLite's default VFS so that consecutive writes to the same file collect in a 64 KiB
 * buffer and go out as one xWrite. SQLite allocates one block per file: TFichero comes first and
 * the real VFS's file follows it, and each method forwards through f->Real. A single global
 * Pendiente, guarded by Cerrojo, names the one file whose run is waiting. Every other file or VFS
 * operation flushes that run first, so the system receives writes in their original order.
 * VfsEscriturasAgrupadas registers the layer once and returns its name for sqlite3_open_v2.
 */
#include "vdbescrituras.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The name the layer is registered under, which callers pass to sqlite3_open_v2.
constexpr const char* kNombre = "zentilo-agrupado";
// The most a run keeps in memory before it is written: SQLite's unix layer hands at most
// 128 KiB - 1 bytes to one write (it masks the length), so a run stays well below that.
constexpr int kReserva = 64 * 1024;

// SQLite's default VFS, captured at registration; every wrapper method forwards to it.
sqlite3_vfs* Real = nullptr;

// Base must stay first so that the sqlite3_file pointer SQLite passes can be cast to TFichero.
// Agrupar marks files whose writes may be joined. Reserva, Usado and Desde hold the waiting run:
// its buffer, its length and its offset in the file.
struct TFichero {
    sqlite3_file Base; // first: SQLite sees this
    sqlite3_file* Real;
    bool Agrupar;
    char* Reserva;
    int Usado;
    sqlite3_int64 Desde;
};

// Valid only because Base is the first member of TFichero.
TFichero* Fichero(sqlite3_file* f) {
    return reinterpret_cast<TFichero*>(f);
}

const sqlite3_io_methods* M(TFichero* f) {
    return f->Real->pMethods;
}

// At most one file of the process has a run waiting; every operation hands it over first.
std::mutex Cerrojo;
// The file whose run is waiting, or null; read and changed only while Cerrojo is held.
TFichero* Pendiente = nullptr;

// Caller must hold Cerrojo. Pendiente and Usado are cleared before the write, so the run is
// dropped whatever xWrite returns, and its result code goes back to the operation that asked for
// the flush.
int VaciarSinCerrojo() {
    TFichero* f = Pendiente;
    if (!f)
        return SQLITE_OK;
    Pendiente = nullptr;
    const int usado = f->Usado;
    f->Usado = 0;
    return M(f)->xWrite(f->Real, f->Reserva, usado, f->Desde);
}

int Vaciar() {
    std::lock_guard<std::mutex> c(Cerrojo);
    return VaciarSinCerrojo();
}

// Flushes whatever run is waiting, from any file, then closes the real file and frees the buffer;
// a flush error is reported ahead of the close result.
int Cerrar(sqlite3_file* b) {
    TFichero* f = Fichero(b);
    int rc;
    {
        std::lock_guard<std::mutex> c(Cerrojo);
        rc = VaciarSinCerrojo();
    }
    const int rcCierre = M(f)->xClose(f->Real);
    std::free(f->Reserva);
    f->Reserva = nullptr;
    return rc != SQLITE_OK ? rc : rcCierre;
}

// Whatever is not a write hands over the waiting run first, then goes to SQLite's own layer.
template <auto Metodo> struct TReenvio {
    // Instantiated once per sqlite3_io_methods member: flush the waiting run, then call the real
    // file's method with the same arguments.
    template <typename... A> static int Llamar(sqlite3_file* b, A... a) {
        TFichero* f = Fichero(b);
        if (const int rc = Vaciar(); rc != SQLITE_OK)
            return rc;
        return (M(f)->*Metodo)(f->Real, a...);
    }
};

int Escribir(sqlite3_file* b, const void* datos, int largo, sqlite3_int64 desde) {
    TFichero* f = Fichero(b);
    // A write at the start of a file (a journal's header, made valid or void) goes at once,
    // so no transaction ever ends with a write still waiting.
    const bool directa = !f->Agrupar || desde == 0 || largo > kReserva / 2;
    std::lock_guard<std::mutex> c(Cerrojo);
    // A write joins the run only when it is for the same file, starts exactly where the run ends
    // and still fits. With Desde 4096 and Usado 1024, a 4-byte write at 5120 joins; a write at
    // 8192 flushes the run and starts a new one. Writes larger than half the buffer always go
    // straight out.
    const bool sigue =
        !directa && Pendiente == f && desde == f->Desde + f->Usado && f->Usado + largo <= kReserva;
    if (!sigue) {
        if (const int rc = VaciarSinCerrojo(); rc != SQLITE_OK)
            return rc;
    }
    // A direct write goes out only after the flush above, which keeps the order intact.
    if (directa)
        return M(f)->xWrite(f->Real, datos, largo, desde);
    // The buffer is allocated on the first joined write. A file without a buffer cannot be the
    // pending one, so its flush has already happened and a direct write still keeps the order when
    // malloc fails.
    if (!f->Reserva) {
        f->Reserva = static_cast<char*>(std::malloc(kReserva));
        if (!f->Reserva)
            return M(f)->xWrite(f->Real, datos, largo, desde);
    }
    // A new run starts at this write's offset. The mutex stays held until return, so no other
    // thread can flush between the check and the copy.
    if (Pendiente != f) {
        f->Desde = desde;
        f->Usado = 0;
        Pendiente = f;
    }
    // Always fits: a joined write was checked against kReserva, and a new run starts at 0 with
    // largo at most half the buffer.
    std::memcpy(f->Reserva + f->Usado, datos, largo);
    f->Usado += largo;
    return SQLITE_OK;
}

// Sector size and device characteristics touch no file data, so they forward without flushing.
int Sector(sqlite3_file* b) {
    TFichero* f = Fichero(b);
    return M(f)->xSectorSize(f->Real);
}

int Caracteristicas(sqlite3_file* b) {
    TFichero* f = Fichero(b);
    return M(f)->xDeviceCharacteristics(f->Real);
}

// Every wal-index call flushes first. A real file whose methods are below version 2 has no shared
// memory, so it gets SQLITE_IOERR_SHMMAP.
int ShmMap(sqlite3_file* b, int region, int largo, int ampliar, void volatile** p) {
    TFichero* f = Fichero(b);
    if (const int rc = Vaciar(); rc != SQLITE_OK)
        return rc;
    return M(f)->iVersion >= 2 ? M(f)->xShmMap(f->Real, region, largo, ampliar, p)
                               : SQLITE_IOERR_SHMMAP;
}

int ShmLock(sqlite3_file* b, int desde, int n, int flags) {
    TFichero* f = Fichero(b);
    if (const int rc = Vaciar(); rc != SQLITE_OK)
        return rc;
    return M(f)->iVersion >= 2 ? M(f)->xShmLock(f->Real, desde, n, flags) : SQLITE_IOERR_SHMLOCK;
}

void ShmBarrera(sqlite3_file* b) {
    TFichero* f = Fichero(b);
    Vaciar();
    if (M(f)->iVersion >= 2)
        M(f)->xShmBarrier(f->Real);
}

int ShmUnmap(sqlite3_file* b, int borrar) {
    TFichero* f = Fichero(b);
    if (const int rc = Vaciar(); rc != SQLITE_OK)
        return rc;
    return M(f)->iVersion >= 2 ? M(f)->xShmUnmap(f->Real, borrar) : SQLITE_OK;
}

// *p is cleared first, so the caller sees no mapping when the flush fails or when the real file is
// below version 3; SQLite then reads through xRead.
int Traer(sqlite3_file* b, sqlite3_int64 desde, int largo, void** p) {
    TFichero* f = Fichero(b);
    *p = nullptr;
    if (const int rc = Vaciar(); rc != SQLITE_OK)
        return rc;
    return M(f)->iVersion >= 3 ? M(f)->xFetch(f->Real, desde, largo, p) : SQLITE_OK;
}

int Soltar(sqlite3_file* b, sqlite3_int64 desde, void* p) {
    TFichero* f = Fichero(b);
    if (const int rc = Vaciar(); rc != SQLITE_OK)
        return rc;
    return M(f)->iVersion >= 3 ? M(f)->xUnfetch(f->Real, desde, p) : SQLITE_OK;
}

// Version 3 table, in the member order of sqlite3_io_methods. Reads, truncation, sync, size, locks
// and file controls all go through TReenvio.
const sqlite3_io_methods Metodos = {3,
                                    Cerrar,
                                    TReenvio<&sqlite3_io_methods::xRead>::Llamar,
                                    Escribir,
                                    TReenvio<&sqlite3_io_methods::xTruncate>::Llamar,
                                    TReenvio<&sqlite3_io_methods::xSync>::Llamar,
                                    TReenvio<&sqlite3_io_methods::xFileSize>::Llamar,
                                    TReenvio<&sqlite3_io_methods::xLock>::Llamar,
                                    TReenvio<&sqlite3_io_methods::xUnlock>::Llamar,
                                    TReenvio<&sqlite3_io_methods::xCheckReservedLock>::Llamar,
                                    TReenvio<&sqlite3_io_methods::xFileControl>::Llamar,
                                    Sector,
                                    Caracteristicas,
                                    ShmMap,
                                    ShmLock,
                                    ShmBarrera,
                                    ShmUnmap,
                                    Traer,
                                    Soltar};

// f + 1 is the memory right after the wrapper, which szOsFile reserves for the real file. Only the
// main database, its journal and its WAL are joined.
int Abrir(sqlite3_vfs*, const char* nombre, sqlite3_file* b, int flags, int* salida) {
    TFichero* f = Fichero(b);
    std::memset(f, 0, sizeof *f);
    f->Real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->Agrupar = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
    // Flushes another file's waiting run before a new file is opened.
    if (const int rc = Vaciar(); rc != SQLITE_OK)
        return rc;
    const int rc = Real->xOpen(Real, nombre, f->Real, flags, salida);
    // SQLite closes a file only when its methods are set, even after a failed open.
    if (f->Real->pMethods)
        f->Base.pMethods = &Metodos;
    return rc;
}

int Borrar(sqlite3_vfs*, const char* nombre, int sincronizar) {
    if (const int rc = Vaciar(); rc != SQLITE_OK)
        return rc;
    return Real->xDelete(Real, nombre, sincronizar);
}

int Acceso(sqlite3_vfs*, const char* nombre, int flags, int* resultado) {
    if (const int rc = Vaciar(); rc != SQLITE_OK)
        return rc;
    return Real->xAccess(Real, nombre, flags, resultado);
}

// Path handling, library loading, randomness, sleep and time touch no file, so they forward
// without flushing.
int RutaCompleta(sqlite3_vfs*, const char* nombre, int largo, char* salida) {
    return Real->xFullPathname(Real, nombre, largo, salida);
}

void* AbrirBiblioteca(sqlite3_vfs*, const char* nombre) {
    return Real->xDlOpen(Real, nombre);
}

void ErrorBiblioteca(sqlite3_vfs*, int largo, char* salida) {
    Real->xDlError(Real, largo, salida);
}

void (*SimboloBiblioteca(sqlite3_vfs*, void* h, const char* simbolo))(void) {
    return Real->xDlSym(Real, h, simbolo);
}

void CerrarBiblioteca(sqlite3_vfs*, void* h) {
    Real->xDlClose(Real, h);
}

int Aleatorio(sqlite3_vfs*, int largo, char* salida) {
    return Real->xRandomness(Real, largo, salida);
}

int Dormir(sqlite3_vfs*, int micro) {
    return Real->xSleep(Real, micro);
}

int Hora(sqlite3_vfs*, double* t) {
    return Real->xCurrentTime(Real, t);
}

int UltimoError(sqlite3_vfs*, int largo, char* salida) {
    return Real->xGetLastError ? Real->xGetLastError(Real, largo, salida) : 0;
}

// The fallback scales xCurrentTime's Julian day number to milliseconds, at 86400000 per day.
int Hora64(sqlite3_vfs*, sqlite3_int64* t) {
    if (Real->iVersion >= 2 && Real->xCurrentTimeInt64)
        return Real->xCurrentTimeInt64(Real, t);
    double d = 0;
    const int rc = Real->xCurrentTime(Real, &d);
    *t = static_cast<sqlite3_int64>(d * 86400000.0);
    return rc;
}

// Filled once by VfsEscriturasAgrupadas; static storage keeps it alive for every connection opened
// with it.
sqlite3_vfs Vfs{};

} // namespace

// A function-local static is initialised once and thread-safely, so the VFS is filled and
// registered a single time, and later calls return the same name or null. Passing 0 to
// sqlite3_vfs_register leaves the default VFS unchanged.
const char* VfsEscriturasAgrupadas() {
    static const char* nombre = []() -> const char* {
        Real = sqlite3_vfs_find(nullptr);
        if (!Real)
            return nullptr;
        Vfs.iVersion = 2;
        // SQLite allocates this many bytes per open file: TFichero followed by the real VFS's own
        // file.
        Vfs.szOsFile = static_cast<int>(sizeof(TFichero)) + Real->szOsFile;
        Vfs.mxPathname = Real->mxPathname;
        Vfs.zName = kNombre;
        Vfs.xOpen = Abrir;
        Vfs.xDelete = Borrar;
        Vfs.xAccess = Acceso;
        Vfs.xFullPathname = RutaCompleta;
        Vfs.xDlOpen = AbrirBiblioteca;
        Vfs.xDlError = ErrorBiblioteca;
        Vfs.xDlSym = SimboloBiblioteca;
        Vfs.xDlClose = CerrarBiblioteca;
        Vfs.xRandomness = Aleatorio;
        Vfs.xSleep = Dormir;
        Vfs.xCurrentTime = Hora;
        Vfs.xGetLastError = UltimoError;
        Vfs.xCurrentTimeInt64 = Hora64;
        return sqlite3_vfs_register(&Vfs, 0) == SQLITE_OK ? kNombre : nullptr;
    }();
    return nombre;
}
