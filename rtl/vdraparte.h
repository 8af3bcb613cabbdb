// TTareaAparte: one job at a time on a worker that someone waits for later, such as a small
// file synced to the disk beside the start-up instead of in front of it.
#pragma once

#include <functional>
#include <future>
#include <mutex>

class TTareaAparte {
public:
    // What Empezar does when no thread can be had.
    enum class TSinHilo { HacerAqui, Omitir };

    // Waits for the job before (one write at a time, each from what the last one left), then
    // starts trabajo on a worker.
    void Empezar(const std::function<void()>& trabajo, TSinHilo sinHilo);
    // Waits for the job under way, if any; what it failed with is dropped.
    void Esperar();
    // The same, rethrowing what it failed with.
    void Terminar();

private:
    std::future<void> Tomar();

    std::mutex mutex_;
    std::future<void> pendiente_;
};
