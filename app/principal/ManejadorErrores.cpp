/*
 * Events the application delivers through notify pass through EntregarEvento, so an exception
 * escaping a handler is logged and usually shown, and delivery goes on.
 */
#include "ManejadorErrores.h"

#include "prompter.h"
#include "vdrlog.h"

void ERRORException(const QObject* sender, const std::exception& e) {
    if (LogErrores)
        LogErrores->Error(sender, e);
    const QString mensaje = QString::fromUtf8(e.what());
    // These are matched anywhere in the message text, so such failures are logged but never shown.
    if (mensaje.contains(QStringLiteral("Access violation")) ||
        mensaje.contains(QStringLiteral("is not a valid date")))
        return;
    Prompter().MostrarError(mensaje);
}

bool EntregarEvento(const QObject* receptor, const std::function<bool()>& entrega) {
    try {
        return entrega();
    } catch (const std::exception& e) {
        ERRORException(receptor, e);
    } catch (...) {
        // Anything not derived from std::exception gets a fixed message so it is logged and shown
        // the same way.
        ERRORException(receptor, std::runtime_error("Error desconocido."));
    }
    // Reached only when delivery threw, so the event counts as not handled.
    return false;
}

bool TAplicacionZentilo::notify(QObject* receptor, QEvent* evento) {
    return EntregarEvento(receptor, [&] { return QApplication::notify(receptor, evento); });
}
