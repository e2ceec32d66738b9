/*
 * Keeps the callbacks that empty the window slots, guards the wait cursor and runs windows
 * modally. A slot type adds its callback when it first creates a window, and releaseAllForms runs
 * them. showModal hands the shown window to a handler if one is set; otherwise it centres it on a
 * visible owner and blocks until it closes.
 */
#include "desktop/core/FormSlot.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QScreen>
#include <QWindow>

namespace brevoro {

namespace {
std::vector<std::function<void()>>& releasers() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void addFormReleaser(std::function<void()> releaser) {
    releasers().push_back(std::move(releaser));
}

void releaseAllForms() {
    // Newest first, so window types loaded later go before those loaded earlier.
    for (auto it = releasers().rbegin(); it != releasers().rend(); ++it)
        (*it)();
}

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    off();
}

void WaitCursor::off() {
    // Qt stacks override cursors, so a second restore after an early off() would pop one that
    // another guard had set.
    if (m_on) {
        m_on = false;
        QApplication::restoreOverrideCursor();
    }
}

std::function<void(QWidget& dialog)>& modalShowHandler() {
    static std::function<void(QWidget&)> handler;
    return handler;
}

void showModal(QWidget& dialog, QWidget* owner) {
    if (const auto& handler = modalShowHandler()) {
        dialog.show();
        handler(dialog);
        dialog.hide();
        return;
    }
    if (owner && owner->isVisible()) {
        // Forces the native window to be created, since windowHandle() is null before that.
        dialog.winId();
        if (dialog.windowHandle() && owner->window()->windowHandle())
            dialog.windowHandle()->setTransientParent(owner->window()->windowHandle());
        const QRect ownerRect = owner->window()->frameGeometry();
        QRect r = dialog.frameGeometry();
        r.moveCenter(ownerRect.center());
        dialog.move(r.topLeft());
    }
    if (auto* d = qobject_cast<QDialog*>(&dialog)) {
        d->setModal(true);
        d->exec();
        return;
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QEventLoop loop;
    // A window that is not a QDialog ends its modal show by hiding itself.
    struct HideWatcher : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide)
                loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    dialog.installEventFilter(&watcher);
    // If the window hid itself during show(), the Hide event came before the filter was installed
    // and the loop would never quit.
    if (dialog.isVisible())
        loop.exec();
    dialog.removeEventFilter(&watcher);
    dialog.setWindowModality(Qt::NonModal);
}

} // namespace brevoro
