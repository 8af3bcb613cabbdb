// Expands the LH5 body of an update package (the LHA method: LZSS, 8 KB window, Huffman).
#pragma once

#include <QtGlobal>

class QIODevice;

// Expands the compressed bytes from the current position of entrada up to fin into salida;
// false unless exactly tamano bytes came out.
bool ExpandirLH5(QIODevice& entrada, qint64 fin, QIODevice& salida, qint64 tamano);
