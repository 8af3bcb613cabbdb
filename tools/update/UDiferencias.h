// Rebuilds a new file from the old one and a difference stream of an update package.
#pragma once

#include <QtGlobal>

#include <functional>

class QIODevice;

inline constexpr qint64 TamanoBufferDiferencias = 2097152;

// Reads the old file once, front to back, and writes the new one block by block. progreso
// gets the bytes of the difference stream consumed since its last call. Throws
// std::runtime_error ("CRC Error" for damaged data) on any failure.
void ApplyDiff(QIODevice& diferencias, QIODevice& viejo, QIODevice& nuevo,
               const std::function<void(qint64)>& progreso);
