#pragma once

#include "backend/TransferWaiter.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QPushButton;

// The small box shown while the service takes longer than a moment to answer: the text
// "Esperando respuesta del servidor..." and a "Cancelar" button that ends the request.
// Escape and the window's close button cancel as well.
class WaitBox : public QDialog {
    Q_OBJECT
public:
    explicit WaitBox(QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return cancel_; }

private:
    QPushButton* cancel_;
};

// The waiter the program installs at start (see backend/TransferWaiter.h):
//   WaitBoxWaiter waiter;  setTransferWaiter(&waiter);
// While a request runs it shows the wait cursor, keeps the windows painting, and lets no
// user input reach any window but the wait box; after one second it shows the box
// application-modal. "Cancelar" makes the transport drop the request.
class WaitBoxWaiter : public QObject, public TransferWaiter {
    Q_OBJECT
public:
    static constexpr int showBoxAfterMs = 1000;

    WaitBoxWaiter();
    ~WaitBoxWaiter() override;

    void begin() override;
    bool poll() override;
    void end() override;

    // The box while it is shown, else nullptr.
    WaitBox* box() const { return box_; }

Q_SIGNALS:
    // Emitted when the box appears (tests and diagnostics).
    void boxShown(WaitBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToBox(QObject* object) const;

    QElapsedTimer clock_;
    bool waiting_ = false;     // the first poll has set the cursor and the input filter
    bool cancelled_ = false;
    QPointer<WaitBox> box_;
};
