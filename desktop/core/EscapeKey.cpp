#include "desktop/core/EscapeKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace brevoro {

namespace {

// Takes the key a dialog would read as "cancel" once no control of the window has used it.
class EscapeIgnored : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreEscape(QWidget& window) {
    window.installEventFilter(new EscapeIgnored(&window));
}

} // namespace brevoro
