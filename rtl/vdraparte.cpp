/*
 * Runs background jobs one at a time with std::async; Tomar hands the pending future to just one
 * waiter, under the mutex.
 */
#include "vdraparte.h"

#include <system_error>
#include <utility>

void TTareaAparte::Empezar(const std::function<void()>& trabajo, TSinHilo sinHilo) {
    Esperar();
    try {
        auto f = std::async(std::launch::async, trabajo);
        const std::lock_guard<std::mutex> cierre(mutex_);
        pendiente_ = std::move(f);
    } catch (const std::system_error&) {
        // When std::async cannot start a thread it throws system_error; the job then runs here or
        // is dropped.
        if (sinHilo == TSinHilo::HacerAqui)
            trabajo();
    }
}

void TTareaAparte::Esperar() {
    if (std::future<void> f = Tomar(); f.valid())
        f.wait();
}

void TTareaAparte::Terminar() {
    if (std::future<void> f = Tomar(); f.valid())
        f.get();
}

std::future<void> TTareaAparte::Tomar() {
    const std::lock_guard<std::mutex> cierre(mutex_);
    return std::exchange(pendiente_, {});
}
