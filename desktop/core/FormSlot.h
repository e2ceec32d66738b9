#pragma once

#include "desktop/core/HandlerLifetime.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace brevoro {

// The one program-wide instance of a window type. Touching the slot while it is empty creates a fresh
// window whose public members hold their initial values; release() discards the window and all it held,
// so the next use starts afresh. The slot owns its window (windows are created without a Qt parent).
template <typename Form> class FormSlot {
public:
    static Form& get() {
        if (!ptr()) {
            ptr() = new Form(); // owned by the slot; deleted in release()
            registerRelease();
        }
        return *ptr();
    }
    static bool isLoaded() { return !ptr().isNull(); }
    static Form* peek() { return ptr().data(); }
    static void release() {
        if (ptr()) {
            Form* form = ptr().data();
            ptr().clear();
            // Nothing the deletion sets off (a box losing the focus, say) may reach the dying window.
            endHandlers(form);
            delete form;
        }
    }

private:
    static QPointer<Form>& ptr() {
        static QPointer<Form> p;
        return p;
    }
    static void registerRelease();
};

// Releases every loaded window (at program end and between tests).
void releaseAllForms();
void addFormReleaser(std::function<void()> releaser);

template <typename Form> void FormSlot<Form>::registerRelease() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        addFormReleaser([] { FormSlot<Form>::release(); });
    }
}

// The program-wide wait pointer; "on" shows the hourglass until the guard ends or off() is called.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    void off();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_on = true;
};

// Shows a dialog modally over its owner and returns when it hides itself.
void showModal(QWidget& dialog, QWidget* owner);
// Tests replace the modal show: the dialog is shown without a modal loop and handed to the handler,
// which drives it and returns; the dialog is hidden afterwards. Unset: the real modal show.
std::function<void(QWidget& dialog)>& modalShowHandler();
// Sets the handler for its own lifetime and restores the previous one.
class ScopedModalShowHandler {
public:
    explicit ScopedModalShowHandler(std::function<void(QWidget& dialog)> handler)
        : m_previous(std::exchange(modalShowHandler(), std::move(handler))) {}
    ~ScopedModalShowHandler() { modalShowHandler() = std::move(m_previous); }
    ScopedModalShowHandler(const ScopedModalShowHandler&) = delete;
    ScopedModalShowHandler& operator=(const ScopedModalShowHandler&) = delete;

private:
    std::function<void(QWidget& dialog)> m_previous;
};

} // namespace brevoro
