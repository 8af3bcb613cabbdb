#include "vdbcifrador.h"

#include "vdbaes.h"

// The SHA-1 block functions give the HMAC's inner and outer states to copy per page; OpenSSL 3
// marks them deprecated, not gone.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <pthread.h>
#include <strings.h>
#include <sys/random.h>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

// SQLCipher 3.4.1's provider table (its sqlcipher.h, not installed by Debian): twenty entry
// points in this order. The library copies it into every cipher context it makes.
struct TProveedorSqlcipher {
    int (*activate)(void* ctx);
    int (*deactivate)(void* ctx);
    const char* (*get_provider_name)(void* ctx);
    int (*add_random)(void* ctx, void* buffer, int length);
    int (*random)(void* ctx, void* buffer, int length);
    int (*hmac)(void* ctx, unsigned char* hmac_key, int key_sz, unsigned char* in, int in_sz,
                unsigned char* in2, int in2_sz, unsigned char* out);
    int (*kdf)(void* ctx, const unsigned char* pass, int pass_sz, unsigned char* salt, int salt_sz,
               int workfactor, int key_sz, unsigned char* key);
    int (*cipher)(void* ctx, int mode, unsigned char* key, int key_sz, unsigned char* iv,
                  unsigned char* in, int in_sz, unsigned char* out);
    int (*set_cipher)(void* ctx, const char* cipher_name);
    const char* (*get_cipher)(void* ctx);
    int (*get_key_sz)(void* ctx);
    int (*get_iv_sz)(void* ctx);
    int (*get_block_sz)(void* ctx);
    int (*get_hmac_sz)(void* ctx);
    int (*ctx_copy)(void* target_ctx, void* source_ctx);
    int (*ctx_cmp)(void* c1, void* c2);
    int (*ctx_init)(void** ctx);
    int (*ctx_free)(void** ctx);
    int (*fips_status)(void* ctx);
    const char* (*get_provider_version)(void* ctx);
};
static_assert(sizeof(TProveedorSqlcipher) == 20 * sizeof(void*));

} // namespace

extern "C" {
void sqlcipher_activate(void);
int sqlcipher_register_provider(TProveedorSqlcipher* p);
}

namespace {

constexpr int kBloqueSha1 = 64;
// Random bytes drawn from the system at a time: every page written takes a fresh 16-byte IV.
constexpr int kReservaAzar = 4096;

// Raised in a forked child, so that it never reuses IVs its parent had drawn.
std::atomic<unsigned> Bifurcaciones{0};

// Off only in tests, which check the OpenSSL path too.
std::atomic<bool> UsarAesPropio{true};

// HMAC-SHA1 with one key: the states after the key's ipad and opad blocks, copied for
// every message instead of hashing the key again.
struct THmacSha1 {
    SHA_CTX Interior, Exterior;

    void Preparar(const unsigned char* clave, int largo) {
        unsigned char bloque[kBloqueSha1] = {};
        if (largo > kBloqueSha1)
            SHA1(clave, largo, bloque);
        else
            std::memcpy(bloque, clave, largo);
        unsigned char ipad[kBloqueSha1], opad[kBloqueSha1];
        for (int i = 0; i < kBloqueSha1; ++i) {
            ipad[i] = bloque[i] ^ 0x36;
            opad[i] = bloque[i] ^ 0x5c;
        }
        SHA1_Init(&Interior);
        SHA1_Update(&Interior, ipad, sizeof ipad);
        SHA1_Init(&Exterior);
        SHA1_Update(&Exterior, opad, sizeof opad);
        OPENSSL_cleanse(bloque, sizeof bloque);
        OPENSSL_cleanse(ipad, sizeof ipad);
        OPENSSL_cleanse(opad, sizeof opad);
    }
    void Calcular(const unsigned char* in, int largoIn, const unsigned char* in2, int largoIn2,
                  unsigned char* out) const {
        SHA_CTX s = Interior;
        SHA1_Update(&s, in, largoIn);
        if (in2 && largoIn2 > 0)
            SHA1_Update(&s, in2, largoIn2);
        unsigned char interior[SHA_DIGEST_LENGTH];
        SHA1_Final(interior, &s);
        s = Exterior;
        SHA1_Update(&s, interior, sizeof interior);
        SHA1_Final(out, &s);
        OPENSSL_cleanse(&s, sizeof s);
        OPENSSL_cleanse(interior, sizeof interior);
    }
    void Olvidar() { OPENSSL_cleanse(this, sizeof *this); }
};

// One page key in use for one direction of AES, kept expanded: on the processor's AES
// instructions when it has them (OpenSSL then is never set up), through OpenSSL otherwise.
struct TClaveAes {
    EVP_CIPHER_CTX* Ctx = nullptr;
    TAes256 Propia;
    bool ConPropia = false;
    unsigned char Clave[EVP_MAX_KEY_LENGTH];
    int Largo = -1; // -1: no key yet
};

// AES-256-CBC by name, without OpenSSL's lookup by name (which sets the whole library up).
const EVP_CIPHER* CifraPorNombre(const char* nombre) {
    if (nombre && strcasecmp(nombre, "aes-256-cbc") == 0)
        return EVP_aes_256_cbc();
    return EVP_get_cipherbyname(nombre);
}

bool AesPropio(const EVP_CIPHER* cifra, int largoClave) {
    return cifra == EVP_aes_256_cbc() && largoClave == 32 && TAes256::Disponible() &&
           UsarAesPropio.load(std::memory_order_relaxed);
}

// The state of one SQLCipher cipher context (the library keeps one for reads, one for writes).
struct TContexto {
    const EVP_CIPHER* Cifra = nullptr;
    TClaveAes Aes[2]; // [mode]: 0 deciphers, 1 enciphers
    unsigned char ClaveHmac[kBloqueSha1 * 2];
    int LargoHmac = -1;
    THmacSha1 Sha;
    unsigned char Azar[kReservaAzar];
    int AzarUsado = kReservaAzar; // bytes of Azar already handed out
    unsigned AzarBifurcacion = 0;

    void Olvidar() {
        for (TClaveAes& a : Aes) {
            EVP_CIPHER_CTX_free(a.Ctx);
            a.Ctx = nullptr;
            a.Propia.Olvidar();
            a.ConPropia = false;
            a.Largo = -1;
            OPENSSL_cleanse(a.Clave, sizeof a.Clave);
        }
        LargoHmac = -1;
        OPENSSL_cleanse(ClaveHmac, sizeof ClaveHmac);
        Sha.Olvidar();
        OPENSSL_cleanse(Azar, sizeof Azar);
        AzarUsado = kReservaAzar;
    }
};

TContexto* Contexto(void* ctx) {
    return static_cast<TContexto*>(ctx);
}

int Activar(void*) {
    return SQLITE_OK;
}

const char* Nombre(void*) {
    return NombreCifrador;
}

int AnadirAzar(void*, void* buffer, int largo) {
    RAND_add(buffer, largo, 0);
    return SQLITE_OK;
}

// The kernel's generator (getrandom), as OpenSSL's own is seeded from: the first draw from
// OpenSSL's builds its generator first, milliseconds before a new file's first page.
bool AzarDelSistema(unsigned char* destino, size_t largo) {
    while (largo > 0) {
        const ssize_t n = getrandom(destino, largo, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        destino += n;
        largo -= static_cast<size_t>(n);
    }
    return true;
}

int Azar(void* ctx, void* buffer, int largo) {
    auto* destino = static_cast<unsigned char*>(buffer);
    TContexto* c = Contexto(ctx);
    if (largo < 0)
        return SQLITE_ERROR;
    if (!c || largo > kReservaAzar / 4)
        return AzarDelSistema(destino, static_cast<size_t>(largo)) ? SQLITE_OK : SQLITE_ERROR;
    const unsigned bifurcacion = Bifurcaciones.load(std::memory_order_relaxed);
    if (c->AzarBifurcacion != bifurcacion || c->AzarUsado + largo > kReservaAzar) {
        if (!AzarDelSistema(c->Azar, kReservaAzar)) {
            c->AzarUsado = kReservaAzar;
            return SQLITE_ERROR;
        }
        c->AzarUsado = 0;
        c->AzarBifurcacion = bifurcacion;
    }
    std::memcpy(destino, c->Azar + c->AzarUsado, largo);
    // Bytes handed out are wiped at once: no two pages ever get the same IV.
    OPENSSL_cleanse(c->Azar + c->AzarUsado, largo);
    c->AzarUsado += largo;
    return SQLITE_OK;
}

// HMAC-SHA1 of in followed by in2 (the page and its number), from the key's precomputed
// inner and outer states.
int Hmac(void* ctx, unsigned char* clave, int largoClave, unsigned char* in, int largoIn,
         unsigned char* in2, int largoIn2, unsigned char* out) {
    TContexto* c = Contexto(ctx);
    if (largoClave < 0 || largoClave > static_cast<int>(sizeof c->ClaveHmac))
        return SQLITE_ERROR;
    if (c->LargoHmac != largoClave || std::memcmp(c->ClaveHmac, clave, largoClave) != 0) {
        c->Sha.Preparar(clave, largoClave);
        std::memcpy(c->ClaveHmac, clave, largoClave);
        c->LargoHmac = largoClave;
    }
    c->Sha.Calcular(in, largoIn, in2, largoIn2, out);
    return SQLITE_OK;
}

int Derivar(void*, const unsigned char* pass, int largoPass, unsigned char* sal, int largoSal,
            int iteraciones, int largoClave, unsigned char* clave) {
    return DerivarClaveSha1(pass, largoPass, sal, largoSal, iteraciones, clave, largoClave)
               ? SQLITE_OK
               : SQLITE_ERROR;
}

// One page through AES-CBC without padding. The key schedule is built when the key changes;
// otherwise only the page's IV is set.
int Cifrar(void* ctx, int modo, unsigned char* clave, int largoClave, unsigned char* iv,
           unsigned char* in, int largoIn, unsigned char* out) {
    TContexto* c = Contexto(ctx);
    if ((modo != 0 && modo != 1) || !c->Cifra || largoClave < 0 || largoClave > EVP_MAX_KEY_LENGTH)
        return SQLITE_ERROR;
    TClaveAes& a = c->Aes[modo];
    if (AesPropio(c->Cifra, largoClave)) {
        if (!a.ConPropia || a.Largo != largoClave || std::memcmp(a.Clave, clave, largoClave) != 0) {
            a.Propia.Preparar(clave);
            std::memcpy(a.Clave, clave, largoClave);
            a.Largo = largoClave;
            a.ConPropia = true;
        }
        if (largoIn < 0)
            return SQLITE_ERROR;
        const size_t largo = static_cast<size_t>(largoIn);
        const bool hecho = modo == 1 ? a.Propia.Cifrar(iv, in, largo, out)
                                     : a.Propia.Descifrar(iv, in, largo, out);
        return hecho ? SQLITE_OK : SQLITE_ERROR;
    }
    if (a.ConPropia) {
        a.Propia.Olvidar();
        a.ConPropia = false;
        a.Largo = -1;
    }
    if (!a.Ctx) {
        a.Ctx = EVP_CIPHER_CTX_new();
        if (!a.Ctx)
            return SQLITE_NOMEM;
    }
    if (a.Largo != largoClave || std::memcmp(a.Clave, clave, largoClave) != 0) {
        a.Largo = -1;
        if (EVP_CipherInit_ex(a.Ctx, c->Cifra, nullptr, clave, iv, modo) != 1 ||
            EVP_CIPHER_CTX_set_padding(a.Ctx, 0) != 1)
            return SQLITE_ERROR;
        std::memcpy(a.Clave, clave, largoClave);
        a.Largo = largoClave;
    } else if (EVP_CipherInit_ex(a.Ctx, nullptr, nullptr, nullptr, iv, -1) != 1) {
        return SQLITE_ERROR;
    }
    int hecho = 0, resto = 0;
    if (EVP_CipherUpdate(a.Ctx, out, &hecho, in, largoIn) != 1 ||
        EVP_CipherFinal_ex(a.Ctx, out + hecho, &resto) != 1 || hecho + resto != largoIn) {
        a.Largo = -1; // start the next page from a fresh key
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int PonerCifra(void* ctx, const char* nombre) {
    TContexto* c = Contexto(ctx);
    const EVP_CIPHER* cifra = CifraPorNombre(nombre);
    if (!cifra)
        return SQLITE_ERROR;
    if (cifra != c->Cifra) {
        c->Olvidar();
        c->Cifra = cifra;
    }
    return SQLITE_OK;
}

const char* Cifra(void* ctx) {
    return EVP_CIPHER_name(Contexto(ctx)->Cifra);
}

int LargoClave(void* ctx) {
    return EVP_CIPHER_get_key_length(Contexto(ctx)->Cifra);
}

int LargoIv(void* ctx) {
    return EVP_CIPHER_get_iv_length(Contexto(ctx)->Cifra);
}

int LargoBloque(void* ctx) {
    return EVP_CIPHER_get_block_size(Contexto(ctx)->Cifra);
}

int LargoHmac(void*) {
    return SHA_DIGEST_LENGTH;
}

// The library copies a context when it clones a connection's settings: the cipher goes over,
// the cached keys (and their OpenSSL contexts) stay with their owner.
int Copiar(void* destino, void* origen) {
    TContexto* d = Contexto(destino);
    d->Olvidar();
    d->Cifra = Contexto(origen)->Cifra;
    return SQLITE_OK;
}

int Comparar(void* a, void* b) {
    return Contexto(a)->Cifra == Contexto(b)->Cifra;
}

int Crear(void** ctx) {
    TContexto* c = new (std::nothrow) TContexto;
    if (!c)
        return SQLITE_NOMEM;
    c->Cifra = EVP_aes_256_cbc();
    *ctx = c;
    return SQLITE_OK;
}

int Liberar(void** ctx) {
    if (TContexto* c = Contexto(*ctx)) {
        c->Olvidar();
        delete c;
    }
    *ctx = nullptr;
    return SQLITE_OK;
}

int Fips(void*) {
    return 0;
}

const char* Version(void*) {
    return OpenSSL_version(OPENSSL_VERSION);
}

TProveedorSqlcipher Proveedor{Activar,    Activar, Nombre,      AnadirAzar, Azar,
                              Hmac,       Derivar, Cifrar,      PonerCifra, Cifra,
                              LargoClave, LargoIv, LargoBloque, LargoHmac,  Copiar,
                              Comparar,   Crear,   Liberar,     Fips,       Version};

// "PRAGMA cipher_version" on a connection without a key, as the library reports itself.
bool EsVersionConocida() {
    sqlite3* db = nullptr;
    bool conocida = false;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            conocida = v && std::strcmp(v, "3.4.1") == 0;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return conocida;
}

} // namespace

bool AesConOpenSsl() {
    return !AesPropio(EVP_aes_256_cbc(), 32);
}

void UsarAesDelProcesador(bool si) {
    UsarAesPropio.store(si, std::memory_order_relaxed);
}

void PrepararAes() {
    if (!AesConOpenSsl())
        return;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return;
    const unsigned char clave[32] = {}, iv[16] = {};
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, clave, iv, 1);
    EVP_CIPHER_CTX_free(ctx);
}

bool ActivarCifrador() {
    static const bool activo = [] {
        if (!EsVersionConocida())
            return false;
        // The library frees its current provider when its activation count falls to zero
        // and when another one is registered: this activation is never undone, so ours,
        // static, is never freed; registering ours frees the default it made.
        pthread_atfork(nullptr, nullptr,
                       [] { Bifurcaciones.fetch_add(1, std::memory_order_relaxed); });
        sqlcipher_activate();
        return sqlcipher_register_provider(&Proveedor) == SQLITE_OK;
    }();
    return activo;
}

namespace {

// One PBKDF2 output block: U1 = HMAC(sal || numero), then 19,999… more HMACs of the last U,
// all XORed. Every later U is 20 bytes, so its inner and outer messages are single padded
// blocks built once: each iteration is two block transforms on copied states.
void BloquePbkdf2(const THmacSha1& hmac, const unsigned char* sal, int largoSal, int iteraciones,
                  uint32_t numeroBloque, unsigned char* salida) {
    const unsigned char numero[4] = {static_cast<unsigned char>(numeroBloque >> 24),
                                     static_cast<unsigned char>(numeroBloque >> 16),
                                     static_cast<unsigned char>(numeroBloque >> 8),
                                     static_cast<unsigned char>(numeroBloque)};
    // Summed here, not in salida: the blocks' outputs share a cache line across threads.
    unsigned char u[SHA_DIGEST_LENGTH], t[SHA_DIGEST_LENGTH];
    hmac.Calcular(sal, largoSal, numero, sizeof numero, u);
    std::memcpy(t, u, SHA_DIGEST_LENGTH);
    // The key block plus 20 bytes, in bits, as SHA-1's padding ends both messages.
    constexpr uint64_t kBits = (kBloqueSha1 + SHA_DIGEST_LENGTH) * 8;
    unsigned char interior[kBloqueSha1] = {}, exterior[kBloqueSha1] = {};
    for (unsigned char* b : {interior, exterior}) {
        b[SHA_DIGEST_LENGTH] = 0x80;
        for (int k = 0; k < 8; ++k)
            b[kBloqueSha1 - 1 - k] = static_cast<unsigned char>(kBits >> (8 * k));
    }
    auto Resumen = [](const SHA_CTX& c, unsigned char* out) {
        for (const SHA_LONG h : {c.h0, c.h1, c.h2, c.h3, c.h4}) {
            *out++ = static_cast<unsigned char>(h >> 24);
            *out++ = static_cast<unsigned char>(h >> 16);
            *out++ = static_cast<unsigned char>(h >> 8);
            *out++ = static_cast<unsigned char>(h);
        }
    };
    std::memcpy(interior, u, SHA_DIGEST_LENGTH);
    SHA_CTX c;
    for (int i = 1; i < iteraciones; ++i) {
        c = hmac.Interior;
        SHA1_Transform(&c, interior);
        Resumen(c, exterior);
        c = hmac.Exterior;
        SHA1_Transform(&c, exterior);
        Resumen(c, interior);
        for (int k = 0; k < SHA_DIGEST_LENGTH; ++k)
            t[k] ^= interior[k];
    }
    std::memcpy(salida, t, SHA_DIGEST_LENGTH);
    OPENSSL_cleanse(&c, sizeof c);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(interior, sizeof interior);
    OPENSSL_cleanse(exterior, sizeof exterior);
}

#if defined(__x86_64__)
#define ZENTILO_SHA_X86 1

// The processor's SHA instructions (with SSSE3 and SSE4.1, which they come with), asked once.
bool ConInstruccionesSha() {
    static const bool si = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSSE3) || !(c & bit_SSE4_1))
            return false;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
    }();
    return si;
}

#define ZENTILO_CON_SHA __attribute__((target("sha,ssse3,sse4.1")))

// A SHA-1 state in the instructions' layout: A B C D from the highest lane down, E highest.
struct TEstadoSha1 {
    __m128i Abcd, E;
};

ZENTILO_CON_SHA inline TEstadoSha1 EstadoSha1(const SHA_CTX& c) {
    return {_mm_set_epi32(static_cast<int>(c.h0), static_cast<int>(c.h1), static_cast<int>(c.h2),
                          static_cast<int>(c.h3)),
            _mm_set_epi32(static_cast<int>(c.h4), 0, 0, 0)};
}

// One block transform of each of N states, side by side so that the instructions of one
// fill the other's waits; m holds each block's sixteen words, four to a vector (first word
// in the highest lane), and is used up.
template <int N>
ZENTILO_CON_SHA inline void TransformarSha1(TEstadoSha1 (&s)[N], __m128i (&m)[N][4]) {
    __m128i abcd[N], e0[N], e1[N];
    for (int k = 0; k < N; ++k) {
        e0[k] = _mm_add_epi32(s[k].E, m[k][0]);
        e1[k] = s[k].Abcd;
        abcd[k] = _mm_sha1rnds4_epu32(s[k].Abcd, e0[k], 0);
    }
    // Rounds 4g to 4g+3 with function f; words from 16 on come from the four vectors before.
#define ZENTILO_GRUPO_SHA1(g, f)                                                                   \
    for (int k = 0; k < N; ++k) {                                                                  \
        __m128i* w = m[k];                                                                         \
        if constexpr ((g) >= 4)                                                                    \
            w[(g) % 4] = _mm_sha1msg2_epu32(                                                       \
                _mm_xor_si128(_mm_sha1msg1_epu32(w[(g) % 4], w[((g) + 1) % 4]), w[((g) + 2) % 4]), \
                w[((g) + 3) % 4]);                                                                 \
        if constexpr ((g) % 2) {                                                                   \
            e1[k] = _mm_sha1nexte_epu32(e1[k], w[(g) % 4]);                                        \
            e0[k] = abcd[k];                                                                       \
            abcd[k] = _mm_sha1rnds4_epu32(abcd[k], e1[k], f);                                      \
        } else {                                                                                   \
            e0[k] = _mm_sha1nexte_epu32(e0[k], w[(g) % 4]);                                        \
            e1[k] = abcd[k];                                                                       \
            abcd[k] = _mm_sha1rnds4_epu32(abcd[k], e0[k], f);                                      \
        }                                                                                          \
    }
    ZENTILO_GRUPO_SHA1(1, 0)
    ZENTILO_GRUPO_SHA1(2, 0)
    ZENTILO_GRUPO_SHA1(3, 0)
    ZENTILO_GRUPO_SHA1(4, 0)
    ZENTILO_GRUPO_SHA1(5, 1)
    ZENTILO_GRUPO_SHA1(6, 1)
    ZENTILO_GRUPO_SHA1(7, 1)
    ZENTILO_GRUPO_SHA1(8, 1)
    ZENTILO_GRUPO_SHA1(9, 1)
    ZENTILO_GRUPO_SHA1(10, 2)
    ZENTILO_GRUPO_SHA1(11, 2)
    ZENTILO_GRUPO_SHA1(12, 2)
    ZENTILO_GRUPO_SHA1(13, 2)
    ZENTILO_GRUPO_SHA1(14, 2)
    ZENTILO_GRUPO_SHA1(15, 3)
    ZENTILO_GRUPO_SHA1(16, 3)
    ZENTILO_GRUPO_SHA1(17, 3)
    ZENTILO_GRUPO_SHA1(18, 3)
    ZENTILO_GRUPO_SHA1(19, 3)
#undef ZENTILO_GRUPO_SHA1
    for (int k = 0; k < N; ++k) {
        s[k].E = _mm_sha1nexte_epu32(e0[k], s[k].E);
        s[k].Abcd = _mm_add_epi32(abcd[k], s[k].Abcd);
    }
}

// N output blocks of PBKDF2 (N = 1 or 2) at once from their first U: every later U is the
// digest of the last, so each message is built from the state's registers, with its padding
// for the key block plus 20 bytes.
template <int N>
ZENTILO_CON_SHA void BloquesPbkdf2Sha(const THmacSha1& hmac, const unsigned char* const (&u1)[N],
                                      int iteraciones, unsigned char* const (&salida)[N]) {
    const __m128i invertir = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    const __m128i relleno = _mm_set_epi32(0, static_cast<int>(0x80000000u), 0, 0);
    const __m128i bits = _mm_set_epi32(0, 0, 0, (kBloqueSha1 + SHA_DIGEST_LENGTH) * 8);
    const TEstadoSha1 interior = EstadoSha1(hmac.Interior), exterior = EstadoSha1(hmac.Exterior);
    TEstadoSha1 u[N], t[N], s[N];
    __m128i m[N][4];
    for (int k = 0; k < N; ++k) {
        uint32_t e;
        std::memcpy(&e, u1[k] + 16, sizeof e);
        u[k] = {
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u1[k])), invertir),
            _mm_set_epi32(static_cast<int>(__builtin_bswap32(e)), 0, 0, 0)};
        t[k] = u[k];
    }
    const auto mensaje = [&](const TEstadoSha1& de, int k) {
        m[k][0] = de.Abcd;
        m[k][1] = _mm_or_si128(de.E, relleno);
        m[k][2] = _mm_setzero_si128();
        m[k][3] = bits;
    };
    for (int i = 1; i < iteraciones; ++i) {
        for (int k = 0; k < N; ++k) {
            mensaje(u[k], k);
            s[k] = interior;
        }
        TransformarSha1<N>(s, m);
        for (int k = 0; k < N; ++k) {
            mensaje(s[k], k);
            s[k] = exterior;
        }
        TransformarSha1<N>(s, m);
        for (int k = 0; k < N; ++k) {
            u[k] = s[k];
            t[k].Abcd = _mm_xor_si128(t[k].Abcd, s[k].Abcd);
            t[k].E = _mm_xor_si128(t[k].E, s[k].E);
        }
    }
    for (int k = 0; k < N; ++k) {
        unsigned char abcd[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(abcd), _mm_shuffle_epi8(t[k].Abcd, invertir));
        const uint32_t e = __builtin_bswap32(static_cast<uint32_t>(_mm_extract_epi32(t[k].E, 3)));
        std::memcpy(salida[k], abcd, sizeof abcd);
        std::memcpy(salida[k] + sizeof abcd, &e, sizeof e);
        OPENSSL_cleanse(abcd, sizeof abcd);
    }
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(s, sizeof s);
    OPENSSL_cleanse(m, sizeof m);
}
#endif

// Output blocks numero to numero + n - 1 (n = 1 or 2) into salida, one after the other. With
// the SHA instructions two blocks are worked side by side in one thread: nearly the time of
// one, and the core's SHA unit, not a second core, does the other.
void BloquesPbkdf2(const THmacSha1& hmac, const unsigned char* sal, int largoSal, int iteraciones,
                   uint32_t numero, int n, unsigned char* salida) {
#if defined(ZENTILO_SHA_X86)
    if (ConInstruccionesSha()) {
        unsigned char u1[2][SHA_DIGEST_LENGTH];
        for (int k = 0; k < n; ++k) {
            const uint32_t b = numero + static_cast<uint32_t>(k);
            const unsigned char bytes[4] = {
                static_cast<unsigned char>(b >> 24), static_cast<unsigned char>(b >> 16),
                static_cast<unsigned char>(b >> 8), static_cast<unsigned char>(b)};
            hmac.Calcular(sal, largoSal, bytes, sizeof bytes, u1[k]);
        }
        if (n == 2)
            BloquesPbkdf2Sha<2>(hmac, {u1[0], u1[1]}, iteraciones,
                                {salida, salida + SHA_DIGEST_LENGTH});
        else
            BloquesPbkdf2Sha<1>(hmac, {u1[0]}, iteraciones, {salida});
        OPENSSL_cleanse(u1, sizeof u1);
        return;
    }
#endif
    for (int k = 0; k < n; ++k)
        BloquePbkdf2(hmac, sal, largoSal, iteraciones, numero + static_cast<uint32_t>(k),
                     salida + k * SHA_DIGEST_LENGTH);
}

// Output blocks a thread works out: two with the SHA instructions, else one.
int BloquesPorHilo() {
#if defined(ZENTILO_SHA_X86)
    if (ConInstruccionesSha())
        return 2;
#endif
    return 1;
}

} // namespace

bool DerivarClaveSha1(const unsigned char* pass, int largoPass, const unsigned char* sal,
                      int largoSal, int iteraciones, unsigned char* clave, int largoClave) {
    if (largoPass < 0 || largoSal < 0 || iteraciones < 1 || largoClave < 0)
        return false;
    THmacSha1 hmac;
    hmac.Preparar(pass, largoPass);
    const int bloques = (largoClave + SHA_DIGEST_LENGTH - 1) / SHA_DIGEST_LENGTH;
    std::vector<unsigned char> t(static_cast<size_t>(bloques) * SHA_DIGEST_LENGTH);
    // The blocks are independent: every open of Data.db and Zentilo.cdb derives a page key
    // (two blocks), worked out on as many threads as BloquesPorHilo leaves.
    const int porHilo = BloquesPorHilo();
    const auto Trabajar = [&](int b) {
        BloquesPbkdf2(hmac, sal, largoSal, iteraciones, static_cast<uint32_t>(b + 1),
                      std::min(porHilo, bloques - b), t.data() + b * SHA_DIGEST_LENGTH);
    };
    std::vector<std::thread> hilos;
    for (int b = porHilo; b < bloques; b += porHilo) {
        try {
            hilos.emplace_back(Trabajar, b);
        } catch (const std::system_error&) {
            // No thread to be had: these blocks are worked out here, after the first.
            Trabajar(b);
        }
    }
    if (bloques > 0)
        Trabajar(0);
    for (std::thread& h : hilos)
        h.join();
    std::memcpy(clave, t.data(), static_cast<size_t>(largoClave));
    OPENSSL_cleanse(t.data(), t.size());
    hmac.Olvidar();
    return true;
}
