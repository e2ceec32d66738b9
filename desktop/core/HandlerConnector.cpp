/*
 * Wraps a handler's body in passUp with the window's objectName, empty for a null window, and runs
 * it inside runEventHandler.
 */
#include "desktop/core/HandlerConnector.h"

#include "common/Error.h"

namespace brevoro {

bool runHandler(QWidget* window, const QString& handlerName, const std::function<void()>& body) {
    const QString module = window ? window->objectName() : QString();
    return runEventHandler(window, [&] { passUp(module, handlerName, body); });
}

} // namespace brevoro
