/*
 * Checks the report's number and month texts. Amounts are kept as whole hundredths and shown
 * through display masks, with the locale supplying the separators. Decimal texts are read back
 * into hundredths, and some forms are refused. A mask is applied only to text that reads as a
 * number. Month numbers from 1 to 12 become Spanish month names.
 */
#include "report/Format.h"

#include <gtest/gtest.h>

using report::formatMask;

namespace {

const QString total = QStringLiteral("#,###,##0.00");
const QString count = QStringLiteral("#,###,##0");
// Three sections, for positive, negative and zero values, so zero prints as the bare "0".
const QString cashier = QStringLiteral("###,###,###,##0.0;-###,###,###,##0.0;0");

TEST(DisplayMask, FormatsAmountsGivenInHundredths)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    struct Case { QString mask; qint64 hundredths; QLocale locale; const char* expected; };
    // Worked case: the cashier mask with 123456789 hundredths is 1,234,567.89, which rounds to one
    // decimal as 1,234,567.9.
    const Case cases[] = {
        {total, 150000, us, "1,500.00"},
        {total, 0, us, "0.00"},
        {total, 5, us, "0.05"},
        {total, -123456, us, "-1,234.56"},
        {total, 12345678900, us, "123,456,789.00"},
        {total, 150000, es, "1.500,00"},
        {count, 2500, us, "25"},
        {count, 123456700, us, "1,234,567"},
        {count, 50, us, "1"},                       // rounds half away from zero
        {cashier, 15000 + 2550, us, "175.5"},      // the cashier's month total
        {cashier, 0, us, "0"},
        {cashier, -17550, us, "-175.5"},
        {cashier, 123456789, us, "1,234,567.9"},
        {cashier, 123456789, es, "1.234.567,9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatMask(c.mask, c.hundredths, c.locale), QString::fromUtf8(c.expected))
            << c.mask.toStdString() << " " << c.hundredths;
}

TEST(DisplayMask, ReadsDecimalTextsAndLeavesOtherTextAlone)
{
    EXPECT_EQ(report::parseHundredths(QStringLiteral("1500")), 150000);
    EXPECT_EQ(report::parseHundredths(QStringLiteral("12.5")), 1250);
    EXPECT_EQ(report::parseHundredths(QStringLiteral("0.99")), 99);
    EXPECT_EQ(report::parseHundredths(QStringLiteral("-3")), -300);
    // A third decimal rounds: 1.005 is 100.5 hundredths, which becomes 101.
    EXPECT_EQ(report::parseHundredths(QStringLiteral("1.005")), 101);
    // Empty text, letters, an exponent, a comma decimal, or a lone sign or point each yield no
    // value.
    for (const char* bad : {"", "abc", "1e3", "1,5", "-", "."})
        EXPECT_FALSE(report::parseHundredths(QString::fromUtf8(bad))) << bad;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Text that is not a decimal, or an empty mask, returns the text unchanged.
    EXPECT_EQ(report::applyMask(total, QStringLiteral("N/A"), us), QStringLiteral("N/A"));
    EXPECT_EQ(report::applyMask(QString(), QStringLiteral("1500"), us), QStringLiteral("1500"));
}

TEST(MonthName, NumbersOneToTwelveBecomeNamesOtherTextsStay)
{
    // "09" still counts as September, while "3.0", 0 and 13 fall outside whole numbers 1 to 12 and
    // stay as given.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "ENERO"}, {"8", "AGOSTO"}, {"9", "SEPTIEMPRE"}, {"09", "SEPTIEMPRE"},
        {"12", "DICIEMBRE"}, {"0", "0"}, {"13", "13"}, {"", ""}, {"marzo", "marzo"}, {"3.0", "3.0"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(report::monthName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace
