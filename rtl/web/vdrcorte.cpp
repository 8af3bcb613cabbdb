/*
 * Routes the sockets of a network exchange through TCorteRed so another thread can cut them. Abrir
 * opens each socket with close-on-exec and records it under the mutex, Cerrar forgets it and
 * closes it, and Cancelar sets the flag and shuts down every recorded socket; Vincular points a
 * libcurl handle's open and close callbacks at these.
 */
#include "vdrcorte.h"

#include "vdrcurl.h"

#include <sys/socket.h>
#include <unistd.h>

void TCorteRed::Cancelar() {
    cancelado_ = true;
    std::lock_guard<std::mutex> l(m_);
    // The owner closes them; shutting them down wakes whoever waits on them.
    for (int fd : std::as_const(abiertos_))
        ::shutdown(fd, SHUT_RDWR);
}

int TCorteRed::Abrir(int familia, int tipo, int protocolo) {
    std::lock_guard<std::mutex> l(m_);
    // The flag is read under the mutex that Cancelar takes after setting it, so a new socket is
    // either refused here or already listed when Cancelar shuts the list down.
    if (cancelado_)
        return -1;
    const int fd = ::socket(familia, tipo | SOCK_CLOEXEC, protocolo);
    if (fd >= 0)
        abiertos_ << fd;
    return fd;
}

void TCorteRed::Cerrar(int fd) {
    {
        std::lock_guard<std::mutex> l(m_);
        abiertos_.removeOne(fd);
    }
    ::close(fd);
}

namespace vdrcurl {

namespace {

curl_socket_t AbrirSocket(void* corte, curlsocktype, curl_sockaddr* a) {
    const int fd = static_cast<TCorteRed*>(corte)->Abrir(a->family, a->socktype, a->protocol);
    // CURL_SOCKET_BAD makes libcurl fail the connection.
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int CerrarSocket(void* corte, curl_socket_t fd) {
    static_cast<TCorteRed*>(corte)->Cerrar(fd);
    return 0;
}

} // namespace

void Vincular(CURL* h, TCorteRed* corte) {
    // With no corte the handle keeps libcurl's own socket handling.
    if (!corte)
        return;
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, AbrirSocket);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, corte);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, CerrarSocket);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, corte);
}

} // namespace vdrcurl
