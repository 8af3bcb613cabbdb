// A file layer for SQLite that joins runs of small writes into one. SQLite writes a rollback
// journal record as three writes (page number, page, checksum) and the pages of a commit one
// by one: a change of ten thousand 1 KB pages made some forty thousand system calls.
//
// The writes reach the system in the same order, only later: a write that continues the last
// one of the same file waits in memory; anything else (a read, a sync, a lock, a truncation,
// a write elsewhere, an operation on any other file, a write at the start of a file) first
// hands over what waits. So the system sees a prefix of the same sequence of writes at every
// moment, which is what SQLite already survives when the process dies, and a sync still
// covers everything written before it. A WAL file's frames (a 24-byte header, then the page)
// are joined the same way; every call on the shared wal-index (map, lock, barrier) hands over
// first, so no reader here or in another process is told of a frame not yet written. Only the
// main database, its rollback journal and its WAL are joined; temporary files pass straight
// through.
//
//   sqlite3_open_v2(ruta, &db, flags, VfsEscriturasAgrupadas());
#pragma once

// The name of the layer (registered on first use, never as the default), to pass to
// sqlite3_open_v2; null when it cannot be registered, which leaves SQLite's own.
const char* VfsEscriturasAgrupadas();
