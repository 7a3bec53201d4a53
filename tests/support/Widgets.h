#pragma once

#include "ui/WindowRegistry.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Thrown by child<> for a missing control, after the failure naming it is recorded: the test
// ends there instead of going on with a null pointer.
struct MissingControl : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The control of that objectName below parent, as a test reaches it; a missing one fails the
// test with the type and name looked for (MissingControl).
template <class W>
W* child(const QObject* parent, const char* name)
{
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    if (w == nullptr) {
        const std::string what = std::string("no ") + W::staticMetaObject.className() + " named \"" + name
            + "\" below " + parent->metaObject()->className() + " \"" + parent->objectName().toStdString() + '"';
        ADD_FAILURE() << what;
        throw MissingControl(what);
    }
    return w;
}

// Each test starts and ends with no windows: the registry creates them afresh on first use.
struct FreshWindows {
    FreshWindows() { windowRegistry().clear(); }
    ~FreshWindows() { windowRegistry().clear(); }
};
