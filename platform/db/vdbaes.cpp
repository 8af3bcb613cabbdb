/*
 * AES-256-CBC on the processor's AES instructions, built only on x86-64; elsewhere Disponible is
 * false and Cifrar and Descifrar return false. Preparar expands the key once into two schedules of
 * 15 round keys: a forward one, and one for the equivalent inverse cipher. Cifrar and Descifrar
 * read those schedules, and Olvidar zeroes both. Input must be whole 16-byte blocks. Encryption is
 * serial because each block chains on the previous ciphertext, while decryption works four blocks
 * at a time.
 */
#include "vdbaes.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

// Lets these functions use the AES intrinsics without building the whole file for them; callers
// must check Disponible before reaching this code.
#define ZENTILO_CON_AES __attribute__((target("aes,sse2")))

namespace {

// One step of the AES-256 key schedule (FIPS-197 5.2, as Intel's AES-NI paper writes it): the
// previous key of the same parity with its words' running XOR, then the assist word.
ZENTILO_CON_AES inline __m128i Paso(__m128i anterior, __m128i ayuda) {
    __m128i t = _mm_slli_si128(anterior, 4);
    anterior = _mm_xor_si128(anterior, t);
    t = _mm_slli_si128(t, 4);
    anterior = _mm_xor_si128(anterior, t);
    t = _mm_slli_si128(t, 4);
    anterior = _mm_xor_si128(anterior, t);
    return _mm_xor_si128(anterior, ayuda);
}

ZENTILO_CON_AES void Expandir(const unsigned char* clave, __m128i* k) {
    // The first two round keys are the two halves of the 32-byte key.
    k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(clave));
    k[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(clave + 16));
    // The round constant is an immediate: one line per pair of keys.
#define ZENTILO_PAR(i, rcon)                                                                       \
    k[i] = Paso(k[(i)-2], _mm_shuffle_epi32(_mm_aeskeygenassist_si128(k[(i)-1], rcon), 0xff));     \
    k[(i) + 1] = Paso(k[(i)-1], _mm_shuffle_epi32(_mm_aeskeygenassist_si128(k[i], 0x00), 0xaa));
    // Even keys take the assist word's lane 3 (shuffle 0xff), which is rotated, substituted and
    // carries the round constant. Odd keys take lane 2 (shuffle 0xaa), which is only substituted
    // and gets the constant 0x00.
    ZENTILO_PAR(2, 0x01)
    ZENTILO_PAR(4, 0x02)
    ZENTILO_PAR(6, 0x04)
    ZENTILO_PAR(8, 0x08)
    ZENTILO_PAR(10, 0x10)
    ZENTILO_PAR(12, 0x20)
#undef ZENTILO_PAR
    k[14] = Paso(k[12], _mm_shuffle_epi32(_mm_aeskeygenassist_si128(k[13], 0x40), 0xff));
}

ZENTILO_CON_AES void PrepararClaves(const unsigned char* clave, unsigned char* cifrar,
                                    unsigned char* descifrar) {
    __m128i k[15];
    Expandir(clave, k);
    auto* c = reinterpret_cast<__m128i*>(cifrar);
    auto* d = reinterpret_cast<__m128i*>(descifrar);
    // The equivalent inverse cipher (FIPS-197 5.3.5): the keys backwards, the middle ones
    // through InvMixColumns.
    for (int i = 0; i < 15; ++i)
        _mm_store_si128(c + i, k[i]);
    // The decryption schedule is the forward keys in reverse order; only the first and last are
    // stored without InvMixColumns.
    _mm_store_si128(d, k[14]);
    for (int i = 1; i < 14; ++i)
        _mm_store_si128(d + i, _mm_aesimc_si128(k[14 - i]));
    _mm_store_si128(d + 14, k[0]);
    const __m128i cero = _mm_setzero_si128();
    // Overwrites the expanded keys left in this stack copy.
    for (__m128i& x : k)
        x = cero;
}

ZENTILO_CON_AES void CifrarCbc(const unsigned char* claves, const unsigned char* iv,
                               const unsigned char* in, std::size_t bloques, unsigned char* out) {
    // The aligned loads of round keys rely on the alignas(16) members; iv, in and out may be
    // unaligned and use unaligned loads.
    const auto* k = reinterpret_cast<const __m128i*>(claves);
    __m128i anterior = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    for (std::size_t b = 0; b < bloques; ++b) {
        __m128i x =
            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + b), anterior);
        x = _mm_xor_si128(x, _mm_load_si128(k));
        for (int r = 1; r < 14; ++r)
            x = _mm_aesenc_si128(x, _mm_load_si128(k + r));
        // This ciphertext block is also the chaining value for the next block.
        anterior = _mm_aesenclast_si128(x, _mm_load_si128(k + 14));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + b, anterior);
    }
}

// Blocks of CBC are deciphered independently: four at a time keep the unit busy. Each group is
// read whole before any of it is written, so in and out may be the same buffer.
ZENTILO_CON_AES void DescifrarCbc(const unsigned char* claves, const unsigned char* iv,
                                  const unsigned char* in, std::size_t bloques,
                                  unsigned char* out) {
    const auto* k = reinterpret_cast<const __m128i*>(claves);
    const auto* e = reinterpret_cast<const __m128i*>(in);
    auto* s = reinterpret_cast<__m128i*>(out);
    __m128i anterior = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    std::size_t b = 0;
    // For example, 10 blocks are handled as two groups of four, then the last 2 one at a time.
    for (; b + 4 <= bloques; b += 4) {
        __m128i c[4], x[4];
        for (int j = 0; j < 4; ++j) {
            c[j] = _mm_loadu_si128(e + b + j);
            x[j] = _mm_xor_si128(c[j], _mm_load_si128(k));
        }
        for (int r = 1; r < 14; ++r) {
            const __m128i kr = _mm_load_si128(k + r);
            for (__m128i& v : x)
                v = _mm_aesdec_si128(v, kr);
        }
        const __m128i ultima = _mm_load_si128(k + 14);
        // The group's first block uses the previous group's last ciphertext (or iv); the others
        // use the ciphertext before them, kept in c because out may already have replaced in.
        _mm_storeu_si128(s + b, _mm_xor_si128(_mm_aesdeclast_si128(x[0], ultima), anterior));
        for (int j = 1; j < 4; ++j)
            _mm_storeu_si128(s + b + j,
                             _mm_xor_si128(_mm_aesdeclast_si128(x[j], ultima), c[j - 1]));
        anterior = c[3];
    }
    for (; b < bloques; ++b) {
        const __m128i c = _mm_loadu_si128(e + b);
        __m128i x = _mm_xor_si128(c, _mm_load_si128(k));
        for (int r = 1; r < 14; ++r)
            x = _mm_aesdec_si128(x, _mm_load_si128(k + r));
        _mm_storeu_si128(s + b,
                         _mm_xor_si128(_mm_aesdeclast_si128(x, _mm_load_si128(k + 14)), anterior));
        // c was loaded before the store, so this holds when deciphering in place.
        anterior = c;
    }
}

} // namespace

bool TAes256::Disponible() {
    // Computed once per process: CPUID leaf 1 reports AES in ECX and SSE2 in EDX.
    static const bool si = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_AES) && (d & bit_SSE2);
    }();
    return si;
}

void TAes256::Preparar(const unsigned char* clave) {
    PrepararClaves(clave, cifrar_, descifrar_);
}

bool TAes256::Cifrar(const unsigned char* iv, const unsigned char* in, std::size_t largo,
                     unsigned char* out) const {
    // A partial block is refused before anything is written to out.
    if (largo % 16 != 0)
        return false;
    CifrarCbc(cifrar_, iv, in, largo / 16, out);
    return true;
}

bool TAes256::Descifrar(const unsigned char* iv, const unsigned char* in, std::size_t largo,
                        unsigned char* out) const {
    if (largo % 16 != 0)
        return false;
    DescifrarCbc(descifrar_, iv, in, largo / 16, out);
    return true;
}

#else

// Builds without x86-64 never use this class: Disponible is false and both directions fail.
bool TAes256::Disponible() {
    return false;
}
void TAes256::Preparar(const unsigned char*) {}
bool TAes256::Cifrar(const unsigned char*, const unsigned char*, std::size_t,
                     unsigned char*) const {
    return false;
}
bool TAes256::Descifrar(const unsigned char*, const unsigned char*, std::size_t,
                        unsigned char*) const {
    return false;
}

#endif

void TAes256::Olvidar() {
    // Through a volatile pointer, so the wipe is not dropped as a dead store.
    volatile unsigned char* c = cifrar_;
    volatile unsigned char* d = descifrar_;
    // Both schedules are the same size, so one loop clears them together.
    for (std::size_t i = 0; i < sizeof cifrar_; ++i) {
        c[i] = 0;
        d[i] = 0;
    }
}
