#pragma once

#include <QObject>

#include <exception>
#include <functional>

namespace brevoro {

class DataControl;

// After a HotSync the sync notice asks every open window to reread what it shows. Windows hear of it
// through this notifier's signal: each connects itself when it is created (onSyncRefresh), so the core
// never needs to know which windows exist. Windows are asked in the order they connected, which is the
// order they were opened: the main window first.
class SyncRefreshNotifier : public QObject {
    Q_OBJECT
public:
    static SyncRefreshNotifier& instance();

signals:
    void refreshRequested();

private:
    SyncRefreshNotifier() = default;
    friend void refreshOpenWindows();
    friend void onSyncRefresh(QObject*, std::function<void()>);

    // The first failure of the current refresh: the windows after it are not asked, and the failure
    // reaches the caller of refreshOpenWindows() once the signal has returned.
    std::exception_ptr m_failure;
};

// Runs `action` on every refresh after a HotSync for as long as `window` lives.
void onSyncRefresh(QObject* window, std::function<void()> action);
// The same, for a window that counts as open only while its data control holds a result set.
void onSyncRefresh(QObject* window, const DataControl& shown, std::function<void()> action);

// Asks every open window to reread what it shows. A window that is not open is skipped and not opened.
// The first failure ends the refresh and is raised to the caller.
void refreshOpenWindows();

} // namespace brevoro
