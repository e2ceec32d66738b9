#include "desktop/core/HandlerLifetime.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace brevoro {

namespace {
// The context is a child of its window, so a window deleted without endHandlers() frees it too (its
// handlers then stop at the window's own destructor, see connectHandler).
const char* const kContextName = "brevoroHandlerContext";
const char* const kEndedProperty = "brevoroHandlersEnded";

QObject* findContext(const QWidget* window) {
    return window->findChild<QObject*>(QLatin1String(kContextName), Qt::FindDirectChildrenOnly);
}
} // namespace

QObject* handlerContext(QWidget* window) {
    if (handlersEnded(window))
        return nullptr;
    if (QObject* context = findContext(window))
        return context;
    auto* context = new QObject(window);
    context->setObjectName(QLatin1String(kContextName));
    return context;
}

void endHandlers(QWidget* window) {
    if (!window)
        return;
    window->setProperty(kEndedProperty, true);
    delete findContext(window);
}

bool handlersEnded(const QWidget* window) {
    return window->property(kEndedProperty).toBool();
}

} // namespace brevoro
