// AES-256-CBC without padding on the processor's AES instructions, for the page cipher. It
// gives the bytes OpenSSL gives; what it saves is OpenSSL's first use in a process, which
// loads the library's configuration and providers (milliseconds of every start-up).
//
//   if (TAes256::Disponible()) { TAes256 a; a.Preparar(clave); a.Descifrar(iv, in, n, out); }
#pragma once

#include <cstddef>

class TAes256 {
public:
    // The processor has the AES instructions (and this build can use them).
    static bool Disponible();

    // Expands the 32-byte key for both directions.
    void Preparar(const unsigned char* clave);
    // largo bytes (a multiple of 16) in CBC mode from iv (16 bytes); in and out may be the same
    // buffer. False when largo is not a whole number of blocks.
    bool Cifrar(const unsigned char* iv, const unsigned char* in, std::size_t largo,
                unsigned char* out) const;
    bool Descifrar(const unsigned char* iv, const unsigned char* in, std::size_t largo,
                   unsigned char* out) const;
    // Wipes both schedules.
    void Olvidar();

private:
    static constexpr int kRondas = 14;
    alignas(16) unsigned char cifrar_[(kRondas + 1) * 16] = {};
    alignas(16) unsigned char descifrar_[(kRondas + 1) * 16] = {};
};
