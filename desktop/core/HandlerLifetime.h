#pragma once

class QObject;
class QWidget;

namespace brevoro {

// A window's handlers run only while the window stands. Every handler of a window is connected through
// one context object of that window (connectHandler, onSyncRefresh do so); deleting the context
// disconnects all of them at once. The context goes as soon as the window's destruction begins:
// the owner of a window ends its handlers before deleting it (FormSlot::release does), so nothing the
// destruction sets off (a box losing the focus, a combo taking its typed text as a pick, the window
// hiding) reaches a handler of the window, nor shows a message on it.
//
// The context of `window`, made on first use. After endHandlers(window): nullptr.
QObject* handlerContext(QWidget* window);
// Disconnects every handler connected through the window's context; later connections are refused.
void endHandlers(QWidget* window);
// Whether endHandlers() was called for the window.
bool handlersEnded(const QWidget* window);

} // namespace brevoro
