// The service's own text helpers: JSON string escaping, strict numbers and dates.
#include "Json.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The JSON string literal of text, one byte at a time: what the fast writer
// must produce.
std::string plainJsonString(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = server::utf8SequenceLength(text, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
            out += {'\\', static_cast<char>(c)};
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20)
            out += std::string("\\u00") + hex[c >> 4] + hex[c & 0xF];
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out + '"';
}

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
        // escapes and multi-byte sequences on either side of an eight-byte block
        {"01234567\"9abcdef\\", R"("01234567\"9abcdef\\")"},
        {"0123456\xC3\x91", "\"0123456\xC3\x91\""},
        {"0123456789abcdef\r\x1F\x7F", R"("0123456789abcdef\r\u001f)" "\x7F\""},
        {"0123456789\xF0\x9F\x98\x80xyz", "\"0123456789\xF0\x9F\x98\x80xyz\""},
        {"0123456789abcdef\xC3", "\"0123456789abcdef\xEF\xBF\xBD\""}, // cut short at the end
        {"\"0123456789abcdef\xF4\x90\x80\x80", "\"\\\"0123456789abcdef\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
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

TEST(ServerText, JsonStringsMatchAByteAtATimeWriter)
{
    // Pieces that put every kind of byte at every offset of a block.
    const std::string_view pieces[] = {"a", "abcdefgh", "\"", "\\", "\n", "\x01", "\x1F", "\x7F", "\xC3\x91",
                                       "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xC3", "\x80", "\xED\xA0\x80"};
    std::mt19937 random(20240301);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), count(0, 14);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t n = count(random); n > 0; --n)
            text += pieces[piece(random)];
        std::string out = "x";
        server::appendJsonString(out, text);
        ASSERT_EQ(out, "x" + plainJsonString(text)) << testing::PrintToString(text);

        // A member named once, and a value written from two texts, answer the same bytes as
        // the name written in each row and the texts joined first.
        std::string second;
        for (std::size_t n = count(random); n > 0; --n)
            second += pieces[piece(random)];
        const server::JsonMember member("n\"a\xC3\x91\n");
        server::JsonRows once, joined;
        once.beginRow();
        once.add(member, text, second);
        once.add(member, std::int64_t{round});
        joined.beginRow();
        joined.add("n\"a\xC3\x91\n", text + " " + second);
        joined.add("n\"a\xC3\x91\n", std::int64_t{round});
        ASSERT_EQ(once.finish(), joined.finish()) << testing::PrintToString(text) << testing::PrintToString(second);
    }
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
