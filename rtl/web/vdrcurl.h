// The libcurl set-up every web routine shares (private to this folder).
#pragma once

#include <QByteArray>
#include <QString>
#include <curl/curl.h>
#include <memory>

class TCorteRed;

namespace vdrcurl {

// libcurl is loaded on the first use of the network, not at start-up: it brings a dozen
// libraries (TLS, Kerberos, LDAP) that a program which never goes online does not need.
// Without it every call fails as libcurl's own failures do (no handle, CURLE_FAILED_INIT).
struct TApiCurl {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};
const TApiCurl& Api();

} // namespace vdrcurl

// The calls below keep libcurl's own names; optimised builds define two of them as type
// checking macros, which call the linked library.
#undef curl_easy_setopt
#undef curl_easy_getinfo
#define curl_global_init vdrcurl::Api().global_init
#define curl_easy_init vdrcurl::Api().easy_init
#define curl_easy_setopt vdrcurl::Api().easy_setopt
#define curl_easy_perform vdrcurl::Api().easy_perform
#define curl_easy_getinfo vdrcurl::Api().easy_getinfo
#define curl_easy_cleanup vdrcurl::Api().easy_cleanup
#define curl_easy_strerror vdrcurl::Api().easy_strerror
#define curl_slist_append vdrcurl::Api().slist_append
#define curl_slist_free_all vdrcurl::Api().slist_free_all

namespace vdrcurl {

struct BorrarCurl {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct BorrarLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Curl = std::unique_ptr<CURL, BorrarCurl>;
using Cabeceras = std::unique_ptr<curl_slist, BorrarLista>;

// A handle for URL limited to http and https (also after redirects, which are followed), with
// certificate checks on, a connect limit of 30 s and the whole exchange limited to
// segundosTotal. Null when libcurl fails.
Curl Nuevo(const QString& URL, long segundosTotal = 60);

// The exchanges of h open their sockets through corte, which can cut them at once.
void Vincular(CURL* h, TCorteRed* corte);

// What the user reads for a failure: libcurl's own texts are English and technical, so they
// go to the log only.
QString TextoError(CURLcode r);

// Adds a header line; the list grows in place.
void Anadir(Cabeceras& lista, const QByteArray& linea);

// The status of the last answer; 0 when there was none.
long Estado(CURL* h);

} // namespace vdrcurl
