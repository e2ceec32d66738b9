/*
 * Passes a refresh request to the windows that registered, through one shared notifier.
 * onSyncRefresh() wraps a window's action in a slot, refreshOpenWindows() emits the signal, and
 * the two share m_failure to carry an exception past the emit.
 */
#include "desktop/core/SyncRefresh.h"

#include "desktop/core/DataControl.h"
#include "desktop/core/HandlerLifetime.h"

#include <QWidget>

#include <QPointer>

namespace brevoro {

SyncRefreshNotifier& SyncRefreshNotifier::instance() {
    static SyncRefreshNotifier notifier;
    return notifier;
}

void onSyncRefresh(QObject* window, std::function<void()> action) {
    SyncRefreshNotifier& notifier = SyncRefreshNotifier::instance();
    // A window's refresh is one of its handlers: it ends with them (HandlerLifetime.h).
    QObject* context = window->isWidgetType() ? handlerContext(static_cast<QWidget*>(window)) : window;
    // Without a context there is nothing to tie the connection's life to, so the action isn't
    // registered.
    if (!context)
        return;
    // An exception must not cross the signal's delivery: it is kept and raised after the emit.
    QObject::connect(&notifier, &SyncRefreshNotifier::refreshRequested, context,
                     [&notifier, action = std::move(action)] {
                         if (notifier.m_failure)
                             return;
                         try {
                             action();
                         } catch (...) {
                             notifier.m_failure = std::current_exception();
                         }
                     });
}

void onSyncRefresh(QObject* window, const DataControl& shown, std::function<void()> action) {
    // The control may be destroyed before the window's connection ends; the guarded pointer then
    // reads null and the action is skipped.
    QPointer<const DataControl> control(&shown);
    onSyncRefresh(window, [control, action = std::move(action)] {
        if (control && control->holdsResultSet())
            action();
    });
}

void refreshOpenWindows() {
    SyncRefreshNotifier& notifier = SyncRefreshNotifier::instance();
    notifier.m_failure = nullptr;
    emit notifier.refreshRequested();
    // Emptying the member before the throw keeps the shared notifier from holding on to the
    // exception.
    if (std::exception_ptr failure = std::exchange(notifier.m_failure, nullptr))
        std::rethrow_exception(failure);
}

} // namespace brevoro
