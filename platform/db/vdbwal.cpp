#include "vdbwal.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <sqlite3.h>

namespace {
// A short pause lets the window repaint after the user's change before the file is written.
constexpr int kReposoMs = 50;
} // namespace

TPuntosControl::TPuntosControl(sqlite3* db, int tamPagina) : db_(db), tamPagina_(tamPagina) {
    // Replaces SQLite's own automatic checkpoint, which would run inside the commit.
    sqlite3_wal_hook(db_, &TPuntosControl::AlConfirmar, this);
}

TPuntosControl::~TPuntosControl() {
    sqlite3_wal_hook(db_, nullptr, nullptr);
}

int TPuntosControl::Completo() {
    programado_ = false;
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

int TPuntosControl::AlConfirmar(void* yo, sqlite3* db, const char* base, int paginas) {
    auto* p = static_cast<TPuntosControl*>(yo);
    if (static_cast<long long>(paginas) * p->tamPagina_ >= kTopeWal) {
        // Readers that still need old pages may keep part of it; the next commit tries again.
        sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    p->Programar();
    return SQLITE_OK;
}

void TPuntosControl::Programar() {
    QThread* hilo = QThread::currentThread();
    const QCoreApplication* app = QCoreApplication::instance();
    const bool conBucle = app && (hilo == app->thread() || hilo->loopLevel() > 0);
    if (!conBucle) {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return;
    }
    if (programado_ && contexto_ && contexto_->thread() == hilo)
        return;
    // The timer dies with its context: a closed connection never sees it fire.
    contexto_ = std::make_unique<QObject>();
    programado_ = true;
    QTimer::singleShot(kReposoMs, contexto_.get(), [this] { EnReposo(); });
}

void TPuntosControl::EnReposo() {
    programado_ = false;
    if (!sqlite3_get_autocommit(db_)) {
        // A transaction of this connection is still open: its own commit schedules again.
        return;
    }
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}
