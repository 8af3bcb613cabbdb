// The end of the desktop session: what Windows told a program with its end-session messages
// arrives here as SIGTERM (shutdown, logout, kill) or SIGHUP (the terminal went away).
#pragma once

#include <functional>

// From then on SIGTERM and SIGHUP call alTerminar (the last one given) on the main thread's
// event loop instead of ending the process at once. If the program has not ended some seconds after
// the signal, it is ended as the signal would have; a second signal ends it at once.
void AtenderFinDeSesion(std::function<void()> alTerminar);

// The seconds a program has to end after the signal.
constexpr unsigned SegundosParaTerminar = 8;
