// The window layer's shared pieces: the failure boundary at the slot, the window registry,
// the page-entry watcher and the once-per-showing handlers, with real message boxes where
// focus and activation matter.
#include "support/ScriptedDialogs.h"
#include "ui/Guard.h"
#include "ui/PageEntryWatcher.h"
#include "ui/QtDialogs.h"
#include "ui/Showing.h"
#include "ui/SilentAbort.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Shows a real message box over the active window and closes it with OK, as a user does.
void realMessageBox()
{
    QTimer::singleShot(50, qApp, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    QMessageBox::information(QApplication::activeWindow(), u"t"_s, u"Los datos fueron guardados"_s);
}

class Page : public QWidget {
public:
    Page() { setObjectName(u"Page"_s); }
};

class Window : public QDialog {
public:
    explicit Window(QWidget* parent = nullptr) : QDialog(parent) {}
};

} // namespace

TEST(FailureBoundary, AThrowingHandlerShowsTheErrorDialogAndLeavesTheButtonUp)
{
    ScriptedDialogs dialogs;
    QPushButton button(u"Grabar"_s);
    int after = 0;
    connectHandler(&button, &QPushButton::clicked, &button, [] { throw std::runtime_error("Couldn't connect to server"); });
    connectHandler(&button, &QPushButton::clicked, &button, [&] { ++after; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().front().startsWith(u"Couldn't connect to server.\n\n"_s));
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(after, 1);   // the failure ended its own handler only

    // A silent abort ends the action without a dialog; a guarded filter counts the event
    // as handled when it fails.
    dialogs.log.clear();
    connectHandler(&button, &QPushButton::pressed, &button, [] { throw SilentAbort{}; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors().size(), 1);   // the clicked handler's failure again, no more
    EXPECT_TRUE(runGuardedFilter([]() -> bool { throw std::runtime_error("x"); }));
    EXPECT_FALSE(runGuardedFilter([] { return false; }));
}

TEST(WindowRegistry, OneInstancePerKindAndNoneTakenFromATestsOwnWindow)
{
    windowRegistry().clear();
    QWidget main;
    windowRegistry().setMainWindow(&main);

    Page own;   // built by the test itself: never the registry's page
    EXPECT_EQ(windowRegistry().find<Page>(), nullptr);
    Page& page = windowRegistry().instance<Page>();
    EXPECT_NE(&page, &own);
    EXPECT_EQ(&windowRegistry().instance<Page>(), &page);
    EXPECT_EQ(page.parent(), nullptr);   // a page control takes it

    Window& dialog = windowRegistry().instance<Window>();
    EXPECT_EQ(dialog.parentWidget(), &main);   // a child window of the main window

    struct Report {
        int rows = 0;
    };
    windowRegistry().instance<Report>().rows = 3;
    EXPECT_EQ(windowRegistry().instance<Report>().rows, 3);

    // A window that died with its parent is made afresh on the next use.
    delete &dialog;
    EXPECT_EQ(windowRegistry().find<Window>(), nullptr);
    EXPECT_NE(&windowRegistry().instance<Window>(), nullptr);
    windowRegistry().clear();
    EXPECT_EQ(windowRegistry().find<Report>(), nullptr);
    EXPECT_EQ(windowRegistry().find<Page>(), nullptr);
    windowRegistry().setMainWindow(nullptr);
}

TEST(PageEntry, OnlyTheUsersOwnMoveIntoThePageCounts)
{
    QtDialogs real;
    setDialogs(&real);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* outside = new QLineEdit(&window);
    auto* page = new QWidget(&window);
    auto* inside = new QLineEdit(page);
    auto* inside2 = new QLineEdit(page);
    (new QVBoxLayout(page))->addWidget(inside);
    page->layout()->addWidget(inside2);
    layout->addWidget(outside);
    layout->addWidget(page);
    int entries = 0;
    auto* watcher = new PageEntryWatcher(page);
    connectHandler(watcher, &PageEntryWatcher::entered, &window, [&] { ++entries; });
    ASSERT_TRUE(showActive(&window));
    outside->setFocus(Qt::OtherFocusReason);

    QTest::mouseClick(inside, Qt::LeftButton);          // the user clicks into the page
    ASSERT_TRUE(inside->hasFocus());
    EXPECT_EQ(entries, 1);

    // A real message box over the window, answered OK, then a click elsewhere in the page:
    // the focus coming back is no entry, five times over.
    for (int i = 0; i < 5; ++i) {
        realMessageBox();
        window.activateWindow();   // the window system gives the window back its activation
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(inside2, Qt::LeftButton);
        ASSERT_TRUE(inside2->hasFocus());
        QTest::mouseClick(inside, Qt::LeftButton);
    }
    EXPECT_EQ(entries, 1);

    // The program moving the focus is no entry; the user's Tab in from outside is.
    outside->setFocus(Qt::OtherFocusReason);
    inside->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(entries, 1);
    outside->setFocus(Qt::OtherFocusReason);
    inside2->setFocus(Qt::TabFocusReason);   // what Tab from outside does
    EXPECT_EQ(entries, 2);
    setDialogs(nullptr);
}

TEST(Showing, TheHandlerRunsOncePerShowingNotOnEachActivation)
{
    QtDialogs real;
    setDialogs(&real);
    QDialog window;
    int runs = 0;
    onEachShowing(&window, [&] { ++runs; });
    ASSERT_TRUE(showActive(&window));
    EXPECT_EQ(runs, 1);
    realMessageBox();
    ASSERT_TRUE(showActive(&window));
    EXPECT_EQ(runs, 1);
    window.hide();
    ASSERT_TRUE(showActive(&window));
    EXPECT_EQ(runs, 2);
    window.hide();

    // The scripted Dialogs announce a showing they never make; a real show inside the
    // script is the same showing.
    {
        ScriptedDialogs dialogs;
        dialogs.modalScripts.push_back([&](QDialog* w) {
            EXPECT_EQ(runs, 3);
            w->show();
            w->hide();
            return int(QDialog::Rejected);
        });
        dialogs.showModal(&window);
        EXPECT_EQ(runs, 3);
        dialogs.showModal(&window);
        EXPECT_EQ(runs, 4);
    }
    setDialogs(nullptr);
}
