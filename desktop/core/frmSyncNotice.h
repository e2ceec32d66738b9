#pragma once

#include "desktop/core/FormSlot.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QTimer;

namespace brevoro {

// "Synchronization Event": shown modally when a HotSync has finished. Its one-shot timer refreshes
// every open window while the notice is on screen, then hides the notice, which ends its modal show.
class frmSyncNotice : public QDialog {
    Q_OBJECT
public:
    frmSyncNotice();

    void ShowForm(QWidget* p_frmOwner);

    // What the timer runs; the desktop program's windows by default, replaced in tests.
    static std::function<void()>& refreshAction();

protected:
    // Esc and the title bar's close do nothing: the notice closes itself once the refresh has run.
    void reject() override {}

private:
    void Timer1_Timer();

    QLabel* m_label1;
    QLabel* m_image1;
    QTimer* m_timer1;
    std::optional<WaitCursor> m_wait;
};

} // namespace brevoro
