#pragma once

#include "ui/WindowRegistry.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

// The control of that objectName below parent, as a test reaches it; a missing control is
// a test failure (and a null pointer).
template <class W>
W* child(const QObject* parent, const char* name)
{
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Each test starts and ends with no windows: the registry creates them afresh on first use.
struct FreshWindows {
    FreshWindows() { windowRegistry().clear(); }
    ~FreshWindows() { windowRegistry().clear(); }
};
