/*
 * Parses and formats the text forms of ids, dates, times and month names, checks UTF-8 field text,
 * and reads the clock. Dates are held as days since 1970-01-01 and date-times as seconds since
 * that midnight, so the date parsers and formatters and weekday share one day count through
 * daysFromCivil and civilFromDays. nowSeconds can be shifted by an offset read from a file set
 * with useTestClock, while today, nowTime and localDateTime format in the local time zone.
 */
#include "Text.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace server {

std::optional<std::int64_t> parseId(std::string_view text)
{
    // At most 18 digits keeps the value below 10^18, under the int64 maximum of about 9.2·10^18,
    // so the loop cannot overflow. Signs are refused, and leading zeros are accepted ("007" gives
    // 7).
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

namespace {

// Howard Hinnant's days_from_civil.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counts years from March, so February's leap day falls at the end of the shifted year.
    // January and February belong to the previous year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d)
{
    // The inverse of daysFromCivil. It shifts day 0 from 0000-03-01 to 1970-01-01 and splits the
    // count into 400-year eras of 146097 days.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// The caller must ensure from + count is within text; parseDate and parseDateTime check the length
// first.
bool digits(std::string_view text, std::size_t from, std::size_t count, int& out)
{
    out = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

} // namespace

std::optional<std::int64_t> parseDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!digits(text, 0, 4, y) || !digits(text, 5, 2, m) || !digits(text, 8, 2, d))
        return std::nullopt;
    // Years before 1900 are refused. Month lengths are then checked, so "2023-02-29" fails while
    // "2024-02-29" passes (2024 is a leap year).
    if (y < 1900 || m < 1 || m > 12 || d < 1)
        return std::nullopt;
    static constexpr std::array<int, 12> length = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int last = (m == 2 && leap) ? 29 : length[static_cast<std::size_t>(m - 1)];
    if (d > last)
        return std::nullopt;
    // For example, "1970-01-02" gives 1 and "1969-12-31" gives -1.
    return daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

std::string formatDate(std::int64_t days)
{
    int y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", y, m, d);
    return buffer;
}

int weekday(std::int64_t days)
{
    // 1970-01-01 was a Thursday (3 when Monday is 0).
    const std::int64_t w = (days + 3) % 7;
    // The correction keeps negative counts in 0..6. Day -4 gives (-1) % 7 = -1, which becomes 6
    // (Sunday).
    return static_cast<int>(w < 0 ? w + 7 : w);
}

std::optional<std::int64_t> parseDateTime(std::string_view text)
{
    if (text.size() < 19)
        return std::nullopt;
    const auto day = parseDate(text.substr(0, 10));
    if (!day || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int h = 0, mi = 0, s = 0;
    if (!digits(text, 11, 2, h) || !digits(text, 14, 2, mi) || !digits(text, 17, 2, s))
        return std::nullopt;
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    if (text.size() > 19) {
        int ms = 0;
        // A fraction of one to three digits after '.' is checked but dropped, so "…:05.123" gives
        // the same second as "…:05".
        if (text[19] != '.' || text.size() == 20 || text.size() > 23 || !digits(text, 20, text.size() - 20, ms))
            return std::nullopt;
    }
    // Time of day is counted from midnight with no zone applied. The result is seconds since
    // 1970-01-01 00:00:00 in the same calendar as parseDate.
    return *day * 86400 + h * 3600 + mi * 60 + s;
}

std::string formatDateTime(std::int64_t seconds)
{
    // Floor division keeps the time of day positive for negative seconds. For -1, day is -1 and
    // rest is 86399, which formats as "1969-12-31 23:59:59".
    const std::int64_t day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t rest = seconds - day * 86400;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return formatDate(day) + buffer;
}

std::optional<int> monthNumber(std::string_view text)
{
    static constexpr std::array<std::string_view, 12> names = {
        "ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO",
        "JULIO", "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text == names[i])
            return static_cast<int>(i + 1);
    // SEPTIEMPRE is also accepted as month 9. Plain numbers "1" to "12" (leading zeros allowed, so
    // "09") are accepted after the names.
    if (text == "SEPTIEMPRE")
        return 9;
    if (const auto n = parseId(text); n && *n >= 1 && *n <= 12)
        return static_cast<int>(*n);
    return std::nullopt;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char c = s[at];
    if (c < 0x80)
        return 1;
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        // A zero length means invalid. That covers a continuation byte or an 0xF8+ byte in lead
        // position, a sequence cut off by the end of text, a wrong continuation byte, an overlong
        // form (C0 80 decodes to 0 in two bytes), a value above U+10FFFF, or a surrogate.
        return 0;
    }
    if (at + len > text.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((s[at + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[at + k] & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF
        || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8SequenceLength(text, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool isPlainFieldText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8SequenceLength(text, i);
        if (len == 0)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
        // Besides invalid UTF-8, this refuses ASCII control characters, DEL, '|', the C1 controls
        // and the Unicode line and paragraph separators.
        if (len == 1 && (p[0] < 0x20 || p[0] == 0x7F || p[0] == '|'))
            return false;
        if (len == 2 && p[0] == 0xC2 && p[1] < 0xA0) // U+0080..U+009F
            return false;
        if (len == 3 && p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) // U+2028, U+2029
            return false;
        i += len;
    }
    return true;
}

namespace {

std::string localNow(const char* format)
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Sixteen bytes fit both formats used here, at ten and eight characters.
    char buffer[16];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

} // namespace

std::string today()
{
    return localNow("%Y-%m-%d");
}

std::string localDateTime(std::int64_t seconds)
{
    // Unlike formatDateTime, which does plain arithmetic with no zone, this applies the process's
    // local time zone.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[24];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

std::string nowTime()
{
    return localNow("%H:%M:%S");
}

namespace {
std::string testClockFile;
} // namespace

void useTestClock(std::string path)
{
    testClockFile = std::move(path);
}

std::int64_t nowSeconds()
{
    std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // The file is reread on every call, so a test can change the offset between requests. A
    // missing or unreadable file leaves the real time; today, nowTime and localNow read std::time
    // directly and take no offset.
    if (!testClockFile.empty()) {
        std::ifstream in(testClockFile);
        long long offset = 0;
        if (in >> offset)
            now += offset;
    }
    return now;
}

} // namespace server
