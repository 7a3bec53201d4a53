// child<>: the control of that objectName, or a failed test that names what it looked for.
#include "support/Widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Child, FindsTheControlOrFailsNamingIt)
{
    QWidget form;
    form.setObjectName(u"TFormPrueba"_s);
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(u"Edit1"_s);
    EXPECT_EQ(child<QLineEdit>(&form, "Edit1"), edit);

    // a missing name, and a present name of another type: the test fails there and goes no further
    struct Case {
        bool (*look)(const QWidget&);
        const char* failure;
    } const cases[] = {
        {[](const QWidget& f) { return child<QLineEdit>(&f, "Edit2") != nullptr; },
         "no QLineEdit named \"Edit2\" below QWidget \"TFormPrueba\""},
        {[](const QWidget& f) { return child<QPushButton>(&f, "Edit1") != nullptr; },
         "no QPushButton named \"Edit1\" below QWidget \"TFormPrueba\""},
    };
    for (const Case& c : cases) {
        bool wentOn = false;
        bool stopped = false;
        EXPECT_NONFATAL_FAILURE(
            {
                try {
                    wentOn = c.look(form);
                } catch (const MissingControl&) {
                    stopped = true;
                }
            },
            c.failure);
        EXPECT_TRUE(stopped) << c.failure;
        EXPECT_FALSE(wentOn) << c.failure;
    }
}
