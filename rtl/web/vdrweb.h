// Network presence and one-shot page reading. These sources are also compiled into the updater,
// which does not link vdrrtl: they depend on Qt Core and libcurl only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>

class TCorteRed;

// One address of a network interface, as the system lists it.
struct TDireccionRed {
    QString Interfaz;
    QString Direccion; // numeric text, IPv4 or IPv6
    bool Activa = false;
    bool Loopback = false;
};

// The addresses of the system's interfaces (getifaddrs).
QList<TDireccionRed> DireccionesDelSistema();

// True when an active interface other than the loopback holds a usable address. Link-local
// addresses do not count: an interface makes them up without any network behind it.
bool ConexionInternet(const QList<TDireccionRed>& direcciones);
bool ConexionInternet();

// The most LeerHtmlWeb keeps of a page.
constexpr qsizetype kMaximoLecturaWeb = 40001;

// The first kMaximoLecturaWeb bytes of a web page or file (http or https only), read until that
// limit or the end of the data. Empty on any failure, also for an answer of status 400 or more.
// The whole read takes a minute at most. A read whose cancelar turns true gives up within
// about a second (empty); one whose corte is cancelled, at once.
QByteArray LeerDatosWeb(const QString& URL, const std::atomic<bool>* cancelar = nullptr,
                        TCorteRed* corte = nullptr);
// The same bytes as text: UTF-8 when valid, cp1252 otherwise.
QString LeerHtmlWeb(const QString& URL, const std::atomic<bool>* cancelar = nullptr,
                    TCorteRed* corte = nullptr);

// UTF-8 when the bytes are valid UTF-8 (a sequence cut at the end is dropped), cp1252 otherwise.
QString TextoDeBytesWeb(const QByteArray& bytes);
