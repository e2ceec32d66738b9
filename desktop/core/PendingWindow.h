#pragma once

#include <QDialog>
#include <QString>

namespace brevoro {

// "<caption> is not yet available in this version."
QString pendingWindowText(const QString& caption);

// Base of a window that this version does not offer yet. Its ShowForm keeps the callers' contract (same
// arguments, same result members) but only tells the user, through the prompt service, that the window
// is not available; the caller then finds the window as a user would leave it after cancelling.
class PendingWindow : public QDialog {
    Q_OBJECT
public:
    explicit PendingWindow(const QString& objectName, const QString& caption);

protected:
    // Shows the "not yet available" notice, owned by the owner window.
    void announceUnavailable(QWidget* owner);
};

} // namespace brevoro

namespace brevoro {

// A pending window whose ShowForm takes only the owner and reports through RefreshNeeded: the code,
// favourites and list editors.
class PendingEditorWindow : public PendingWindow {
    Q_OBJECT
public:
    using PendingWindow::PendingWindow;

    bool RefreshNeeded = false;

    void ShowForm(QWidget* p_frmOwner);
};

} // namespace brevoro
