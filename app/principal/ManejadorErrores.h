// The program-wide handler of a failure no handler caught: an exception that escapes an
// event handler is logged and, unless it is one of the known harmless ones, shown; the
// program goes on.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

class QObject;

// Logs the failure with its sender and shows its message, except for an invalid memory
// access or an unreadable date, which are only logged.
void ERRORException(const QObject* sender, const std::exception& e);

// Runs an event's delivery, handing an escaping exception to ERRORException.
bool EntregarEvento(const QObject* receptor, const std::function<bool()>& entrega);

class TAplicacionZentilo : public QApplication {
public:
    TAplicacionZentilo(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receptor, QEvent* evento) override;
};
