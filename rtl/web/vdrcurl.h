// The libcurl set-up every web routine shares (private to this folder).
#pragma once

#include <QByteArray>
#include <QString>
#include <curl/curl.h>
#include <memory>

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
// certificate checks on and the platform's usual time limits. Null when libcurl fails.
Curl Nuevo(const QString& URL);

// Adds a header line; the list grows in place.
void Anadir(Cabeceras& lista, const QByteArray& linea);

// The status of the last answer; 0 when there was none.
long Estado(CURL* h);

} // namespace vdrcurl
