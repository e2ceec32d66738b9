#pragma once

#include "desktop/core/HandlerLifetime.h"
#include "desktop/core/UnhandledError.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace brevoro {

// Runs one event handler of a window through the one event handler: a failure leaving it gets the
// window's module (its objectName) and the handler's name as "Module:" and "Sub:" lines and is shown to
// the user, whatever was thrown; the program goes on. Returns false after a failure.
bool runHandler(QWidget* window, const QString& handlerName, const std::function<void()>& body);

namespace handler_detail {

// Whether the handler takes the first arguments of the signal (indices I).
template <typename Window, typename Handler, typename Tuple, std::size_t... I>
constexpr bool takes(std::index_sequence<I...>) {
    if constexpr (std::is_member_function_pointer_v<Handler>)
        return std::is_invocable_v<Handler&, Window*, std::tuple_element_t<I, Tuple>...>;
    else
        return std::is_invocable_v<Handler&, std::tuple_element_t<I, Tuple>...>;
}

template <typename Window, typename Handler, typename Tuple, std::size_t... I>
void callWith(Window* window, Handler& handler, Tuple& args, std::index_sequence<I...>) {
    if constexpr (std::is_member_function_pointer_v<Handler>)
        std::invoke(handler, window, std::get<I>(args)...);
    else
        std::invoke(handler, std::get<I>(args)...);
}

// Calls a window's handler with as many of the signal's first arguments as it takes.
template <std::size_t N, typename Window, typename Handler, typename Tuple>
void invokeFirst(Window* window, Handler& handler, Tuple& args) {
    if constexpr (takes<Window, Handler, Tuple>(std::make_index_sequence<N>{})) {
        callWith(window, handler, args, std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the handler cannot be called with the signal's arguments");
        if constexpr (N > 0)
            invokeFirst<N - 1>(window, handler, args);
    }
}

// The argument types of a signal.
template <typename... Args> struct ArgumentList {};
template <typename Signal> struct SignalArguments;
template <typename Object, typename Result, typename... Args>
struct SignalArguments<Result (Object::*)(Args...)> {
    using type = ArgumentList<Args...>;
};
template <typename Object, typename Result, typename... Args>
struct SignalArguments<Result (Object::*)(Args...) const> {
    using type = ArgumentList<Args...>;
};

// The slot that runs a handler through runHandler, taking exactly the signal's arguments. A window
// deleted by whoever holds it without endHandlers() first (its Qt parent, say) loses its context only
// among its children, after its own destructor and its members are gone; from then on its dynamic type
// is a base class, and the slot does nothing. (The window is kept as the QObject it was when connected:
// asked from a base class's destructor, that cast is well defined, a conversion of the Window* is not.)
template <typename Window, typename Handler, typename... Args>
auto slotFor(Window* window, Handler handler, QString handlerName, ArgumentList<Args...>) {
    QObject* object = window;
    return [object, window, handler, handlerName](Args... args) mutable {
        if (!dynamic_cast<Window*>(object))
            return;
        std::tuple<Args...> given(std::forward<Args>(args)...);
        runHandler(window, handlerName, [&] { invokeFirst<sizeof...(Args)>(window, handler, given); });
    };
}

} // namespace handler_detail

// Connects a signal to a window's handler so that the handler runs through runHandler:
//     connectHandler(cmdPrint, &QPushButton::clicked, this, &frmCharges::cmdPrint_Click,
//                    QStringLiteral("cmdPrint_Click"));
// The handler is a member function of the window or any callable; it gets the signal's arguments when
// it takes them. No exception can leave the Qt slot. The connection goes through the window's handler
// context (HandlerLifetime.h): no handler runs once the window's destruction has begun.
template <typename Sender, typename Signal, typename Window, typename Handler>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, Window* window, Handler handler,
                                       const QString& handlerName) {
    QObject* context = handlerContext(window);
    if (!context)
        return {};
    return QObject::connect(
        sender, signal, context,
        handler_detail::slotFor(window, std::move(handler), handlerName,
                                typename handler_detail::SignalArguments<Signal>::type{}));
}

} // namespace brevoro
