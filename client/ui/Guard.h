#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

// The failure boundary. Every place where Qt calls into our code (a slot connected to a
// signal, an event filter, a focus or timer callback) runs the handler through one of
// these guards: what the handler throws ends the user action right there and is reported
// in the general error dialog (OK returns, Abort ends the program); a SilentAbort ends it
// quietly. A failure never unwinds through Qt's own frames (button, item view, event
// dispatch), which would leave a pressed button or a half-updated view behind.
// Application::notify stays as the last net for what escapes an unguarded path.

// Runs handler; reports what it throws. Returns whether it completed.
bool runGuarded(const std::function<void()>& handler);

// For event filters: runs filter and returns its verdict; a failed filter counts the event
// as handled, so the rest of the user action is skipped.
bool runGuardedFilter(const std::function<bool()>& filter);

// A callable for connect(): runs f under the guard. Arguments the signal carries beyond
// what f takes are dropped, as Qt does for a plain slot.
namespace guard_detail {
// Calls f with the signal's arguments when it takes them, else with none. A function of its
// own rather than a branch inside the generic lambda: clang instantiates both branches of an
// "if constexpr" in a lambda nested in a generic lambda.
template <class F, class... Args>
void invokeDroppingExtra(F& f, Args&&... args)
{
    if constexpr (std::is_invocable_v<F&, Args&&...>)
        std::invoke(f, std::forward<Args>(args)...);
    else
        std::invoke(f);
}
} // namespace guard_detail

template <class F>
auto guarded(F f)
{
    return [f = std::move(f)](auto&&... args) mutable {
        runGuarded([&] { guard_detail::invokeDroppingExtra(f, std::forward<decltype(args)>(args)...); });
    };
}

// A handler method without arguments of a receiver, under the guard.
template <class Receiver, class R>
auto guarded(Receiver* receiver, R (Receiver::*method)())
{
    return guarded([receiver, method] { (receiver->*method)(); });
}

// connect() of a signal to a guarded handler; the connection dies with context.
template <class Sender, class Signal, class F>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, const QObject* context, F handler)
{
    return QObject::connect(sender, signal, context, guarded(std::move(handler)));
}

template <class Sender, class Signal, class Receiver, class R>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, Receiver* receiver, R (Receiver::*method)())
{
    return QObject::connect(sender, signal, receiver, guarded(receiver, method));
}
