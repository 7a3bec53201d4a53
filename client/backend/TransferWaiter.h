#pragma once

// What the program does while a request waits for the network. The transport knows no
// windows: the layer above installs one TransferWaiter at start (the wait box with the
// wait cursor); without one, as in headless tools and most tests, a request simply blocks
// the thread until it ends.
//
//   WaitBoxWaiter waiter;  setTransferWaiter(&waiter);   // once, before any request
//
// For a request the transport calls begin(), then poll() about every 10 ms for as long as
// the request runs (never for an answer that arrives within the first 10 ms), then end()
// however the request ends. All three run on the thread that made the request.
class TransferWaiter {
public:
    virtual ~TransferWaiter() = default;

    // A request starts.
    virtual void begin() = 0;
    // The request is still running: keep the windows painting and let nothing but a
    // cancel through. Returns true when the user asked to cancel the request; the
    // transport then drops it and fails with TransportError.
    virtual bool poll() = 0;
    // The request has ended (answer, failure or cancel).
    virtual void end() = 0;
};

// The installed waiter, or nullptr. setTransferWaiter does not take ownership; pass
// nullptr before the waiter is destroyed.
void setTransferWaiter(TransferWaiter* waiter);
TransferWaiter* transferWaiter();

// The text of the TransportError of a request the user cancelled.
inline constexpr char cancelledByUserText[] = "Operación cancelada por el usuario";
