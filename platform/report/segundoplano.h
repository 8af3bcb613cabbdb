// Long report work (laying out, writing a PDF) on a worker thread while the window answers.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>

class QWidget;

// What the work and the window share: how far it is, and whether the user cancelled.
struct TAvanceTrabajo {
    std::atomic<qint64> Hecho{0};
    std::atomic<qint64> Total{0};
    std::atomic<bool> Cancelado{false};
};

// Thrown by work that stops because the user cancelled.
struct TTrabajoCancelado : std::runtime_error {
    TTrabajoCancelado() : std::runtime_error("cancelado") {}
};

// The progress dialog's object name (tests find it by it).
inline constexpr const char* NombreDialogoProgreso = "ProgresoInforme";

// Runs trabajo on a worker thread. Meanwhile this thread goes on with its events: none of the
// user's at first, and once the work has lasted a moment a modal dialog with texto, a progress
// bar (Hecho of Total) and "Cancelar", which sets Cancelado; alAvanzar, when given, runs here
// as the work moves on. Returns false when the work stopped for the user's cancel (it throws
// TTrabajoCancelado); any other exception of trabajo is thrown again here. Off the window
// thread, or without a window system, trabajo simply runs here.
bool EjecutarEnSegundoPlano(const QString& texto,
                            const std::function<void(TAvanceTrabajo&)>& trabajo,
                            QWidget* padre = nullptr,
                            const std::function<void(const TAvanceTrabajo&)>& alAvanzar = {});

// Runs f on the window thread and waits for it: work of a worker that reaches widgets.
void EnHiloVentana(const std::function<void()>& f);
