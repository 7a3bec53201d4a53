// The service's own text helpers: JSON string escaping, strict numbers and dates.
#include "Json.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerText, JsonStrings)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"line\nfeed\ttab", R"("line\nfeed\ttab")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01", R"("\u0001")"},
        {"AÑO", "\"AÑO\""},
        {"bad\xFF" "byte", "\"bad\xEF\xBF\xBD" "byte\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // an encoded surrogate is not UTF-8
    };
    for (const auto& [in, expected] : cases) {
        std::string out;
        server::appendJsonString(out, in);
        EXPECT_EQ(out, expected);
    }
    server::JsonRows rows;
    EXPECT_EQ(server::JsonRows().finish(), "[]");
    rows.beginRow();
    rows.add("a", "1");
    rows.add("b", std::int64_t{-2});
    rows.beginRow();
    rows.add("a", "");
    EXPECT_EQ(rows.finish(), R"([{"a":"1","b":"-2"},{"a":""}])");
}

TEST(ServerText, StrictNumbersAndDates)
{
    EXPECT_EQ(server::parseId("0042"), 42);
    for (const char* bad : {"", "-1", "+1", " 1", "1 ", "1e3", "0x10", "1234567890123456789"})
        EXPECT_FALSE(server::parseId(bad)) << bad;

    EXPECT_EQ(server::formatDate(*server::parseDate("2024-02-29")), "2024-02-29");
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-01", "24-01-01", "2024/01/01", ""})
        EXPECT_FALSE(server::parseDate(bad)) << bad;
    EXPECT_EQ(server::weekday(*server::parseDate("2024-03-29")), 4); // a Friday

    EXPECT_EQ(server::formatDateTime(*server::parseDateTime("2024-03-05 08:00:00.000")), "2024-03-05 08:00:00");
    for (const char* bad : {"2024-03-05", "2024-03-05 24:00:00", "2024-03-05 08:00:00.", "2024-03-05T08:00:00"})
        EXPECT_FALSE(server::parseDateTime(bad)) << bad;

    EXPECT_EQ(server::monthNumber("SEPTIEMBRE"), 9);
    EXPECT_EQ(server::monthNumber("12"), 12);
    EXPECT_FALSE(server::monthNumber("13"));
    EXPECT_FALSE(server::monthNumber("enero"));
}

} // namespace
