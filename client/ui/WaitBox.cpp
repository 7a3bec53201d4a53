/*
 * A wait for the server that shows nothing at first and, once the wait lasts showBoxAfterMs, an
 * application-modal box whose Cancel ends it. The caller runs begin(), then calls poll()
 * repeatedly until the answer arrives or poll() returns true for a cancel, then end(); the
 * destructor calls end() as well. While waiting, the waiter filters every event of the
 * application: user input and the window system's close requests are swallowed unless they go to
 * the box, and the cursor stays overridden until end().
 */
#include "ui/WaitBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

WaitBox::WaitBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"WaitBox"_s);
    setAccessibleName(u"Esperando respuesta del servidor"_s);
    setAccessibleDescription(u"El programa espera la respuesta del servidor; Cancelar termina la operación"_s);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* text = new QLabel(u"Esperando respuesta del servidor..."_s, this);
    text->setObjectName(u"LabelEspera"_s);
    cancel_ = new QPushButton(u"Cancelar"_s, this);
    cancel_->setObjectName(u"ButtonCancelar"_s);
    cancel_->setAccessibleName(u"Cancelar"_s);
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // The box keeps its natural size and cannot be resized.
    setFixedSize(sizeHint());
}

WaitBoxWaiter::WaitBoxWaiter() = default;

WaitBoxWaiter::~WaitBoxWaiter()
{
    end();
}

void WaitBoxWaiter::begin()
{
    // Nothing visible yet: an answer within the first poll interval costs only this.
    clock_.start();
    cancelled_ = false;
}

bool WaitBoxWaiter::poll()
{
    // Set up once per wait and undone only by end(), so the override cursor and the filter stay
    // balanced over many polls.
    if (!waiting_) {
        waiting_ = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        qApp->installEventFilter(this);
    }
    // The box appears at most once per wait and never after a cancel; a cancelled wait keeps
    // returning true.
    if (!box_ && !cancelled_ && clock_.elapsed() >= showBoxAfterMs) {
        box_ = new WaitBox(QApplication::activeWindow());
        connect(box_, &QDialog::rejected, this, [this] { cancelled_ = true; });
        // Modality is set before show() so it takes effect; with no active window the box has no
        // parent.
        box_->setWindowModality(Qt::ApplicationModal);
        box_->show();
        // The box can be clicked: an arrow with the busy sign instead of the hourglass.
        QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
        Q_EMIT boxShown(box_);
    }
    // Paint, timers and the box's own input; other input is swallowed by eventFilter().
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return cancelled_;
}

void WaitBoxWaiter::end()
{
    delete box_;   // QPointer: also clears box_
    // end() may run twice, explicitly and from the destructor; waiting_ makes the second call only
    // delete a box already gone.
    if (waiting_) {
        waiting_ = false;
        qApp->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
}

bool WaitBoxWaiter::belongsToBox(QObject* object) const
{
    if (!box_)
        return false;
    if (auto* w = qobject_cast<QWidget*>(object))
        return w == box_ || box_->isAncestorOf(w);
    // Events for the box also arrive at its native window, which is not a widget.
    if (auto* window = qobject_cast<QWindow*>(object))
        return window == box_->windowHandle();
    return false;
}

bool WaitBoxWaiter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        // Only the window system's close (the title bar button); the program's own
        // close() calls pass.
        if (!event->spontaneous() || belongsToBox(watched))
            return false;
        // Ignoring the event keeps the other window open while the wait lasts.
        event->ignore();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Input for the box passes; input anywhere else is consumed and never reaches its target.
        return !belongsToBox(watched);
    default:
        return false;
    }
}
