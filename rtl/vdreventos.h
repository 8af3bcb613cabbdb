// Event types the components of the library share.
#pragma once

#include <QObject>
#include <functional>

// An event with the component that raises it as Sender.
using TNotifyEvent = std::function<void(QObject* sender)>;
