// Checkpoints of a connection in write-ahead-log mode. A commit appends its pages to
// "<file>-wal" and syncs it (as durable as the rollback journal); the pages reach the file
// itself at a checkpoint, which never runs inside the user's commit: it is scheduled on the
// committing thread's event loop and runs when that thread is idle, or at once where no loop
// will run it. Past kTopeWal the -wal is checkpointed at once, so it never grows without
// bound. SQLite checkpoints and removes the -wal when the file's last connection closes.
#pragma once

#include <memory>

class QObject;
struct sqlite3;

class TPuntosControl {
public:
    // The most bytes of pages the -wal holds before a commit checkpoints at once.
    static constexpr long long kTopeWal = 64LL * 1024 * 1024;

    // tamPagina: the file's page size.
    TPuntosControl(sqlite3* db, int tamPagina);
    ~TPuntosControl();
    TPuntosControl(const TPuntosControl&) = delete;
    TPuntosControl& operator=(const TPuntosControl&) = delete;

    // Copies every committed page into the file and empties the -wal (waiting for readers as
    // the connection's busy timeout allows). Returns SQLite's result code.
    int Completo();
    // A checkpoint waits for the thread's next idle moment.
    bool Pendiente() const { return programado_; }

private:
    static int AlConfirmar(void* yo, sqlite3* db, const char* base, int paginas);
    void Programar();
    void EnReposo();

    sqlite3* db_;
    int tamPagina_;
    std::unique_ptr<QObject> contexto_;
    bool programado_ = false;
};
