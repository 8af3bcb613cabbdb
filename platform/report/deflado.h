// Deflating many page-sized buffers in a row, as a report's pages and its PDF's pictures are.
#pragma once

#include <QByteArray>

// A zlib stream (RFC 1950) of datos at that level, the bytes zlib's compress2 gives. Each thread
// keeps its deflate state between calls: setting one up and freeing it for every page cost more
// than deflating the page, since each free hands its quarter megabyte back to the system and
// with it flushes every core's address cache. Throws std::runtime_error when zlib fails.
QByteArray DeflarZlib(const QByteArray& datos, int nivel);

// As qCompress at that level (the size first, big-endian, then the zlib stream): qUncompress
// reads it back.
QByteArray ComprimirComoQt(const QByteArray& datos, int nivel);
