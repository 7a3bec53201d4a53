#include "ui/EditRule.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// What the rule makes of a text with the cursor after the inserted part.
TEST(EditRule, UpperCaseLimitsAndDigits)
{
    struct Case {
        EditRule::Kind kind;
        int max;
        QString input;
        int pos;
        QValidator::State state;
        QString output;
        int outPos;
    };
    using K = EditRule::Kind;
    const Case cases[] = {
        // Without a limit a long text stays whole, upper-cased.
        {K::UpperCase, EditRule::kNoLimit, QString(500, u'ñ'), 500, QValidator::Acceptable, QString(500, u'Ñ'), 500},
        // A letter that grows keeps the cursor after it.
        {K::UpperCase, EditRule::kNoLimit, u"aßb"_s, 2, QValidator::Acceptable, u"ASSB"_s, 3},
        // The limit counts characters: two outside the basic plane are two, not four.
        {K::Plain, 2, u"𝔸𝔸𝔸"_s, 6, QValidator::Acceptable, u"𝔸𝔸"_s, 4},
        // The excess is cut from what was just inserted, before the cursor.
        {K::UpperCase, 3, u"abXYc"_s, 4, QValidator::Acceptable, u"ABC"_s, 2},
        {K::Digits, 5, u"12a"_s, 3, QValidator::Invalid, u"12a"_s, 3},
    };
    for (const Case& c : cases) {
        EditRule rule(c.kind, c.max, nullptr);
        QString text = c.input;
        int pos = c.pos;
        EXPECT_EQ(rule.validate(text, pos), c.state) << c.input.toStdString();
        EXPECT_EQ(text, c.output) << c.input.toStdString();
        EXPECT_EQ(pos, c.outPos) << c.input.toStdString();
    }
}
