// Every control of every window and work page has a name for the accessibility tree: screen
// readers announce it, and the walk-through tool finds controls by role and name. A button
// with text is named by its text; every other control needs its accessibleName.
#include "app/TFormLogout.h"
#include "app/WindowTable.h"
#include "support/Widgets.h"
#include "ui/LoginState.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Widgets that build their own inner controls (the edit of a combo box or spin box, a
// table's headers and corner button, a tab bar's scroll buttons, a calendar's navigation):
// those inner controls are Qt's, not the program's.
bool composite(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QScrollBar*>(w)
        || qobject_cast<const QTabBar*>(w) || qobject_cast<const QCalendarWidget*>(w);
}

bool needsName(const QWidget* w)
{
    if (w->objectName().startsWith(u"qt_"_s))   // Qt's own helpers (tool bar extension, ...)
        return false;
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The window or page a control belongs to: its nearest ancestor of one of the program's own
// classes (every window and page class is the program's; Qt's classes start with a Q).
QString owner(const QWidget* w)
{
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
        const QString cls = QString::fromLatin1(up->metaObject()->className());
        if (!cls.startsWith(u'Q'))
            return cls + u'(' + up->objectName() + u')';
    }
    return u"?"_s;
}

void collectUnnamed(const QWidget* w, QStringList& unnamed)
{
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c)
            continue;
        if (needsName(c) && c->accessibleName().isEmpty())
            unnamed << owner(c) + u' ' + QString::fromLatin1(c->metaObject()->className()) + u' '
                    + c->objectName();
        if (!composite(c))
            collectUnnamed(c, unnamed);
    }
}

} // namespace

TEST(AccessibleNames, EveryControlOfEveryWindowAndPageHasOne)
{
    FreshWindows fresh;
    loginState() = LoginState{};
    // The main window with every work page of the table, then every secondary window as
    // its child window, as at program start.
    auto main = std::make_unique<TFormLogout>();
    createSecondaryWindows();
    ASSERT_FALSE(workPages().empty());
    for (const WorkPage& work : workPages()) {
        if (work.page) {
            ASSERT_TRUE(main->isAncestorOf(work.page())) << work.objectName().toStdString();
        }
    }

    // Every window, whether a child window of the main window or one of its own.
    QStringList unnamed;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->parentWidget())
            collectUnnamed(w, unnamed);
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " controls without a name:\n"
                                   << unnamed.join(u'\n').toStdString();
    main.reset();
}
