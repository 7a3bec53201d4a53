// Small text helpers shared by the endpoints: strict number and date parsing,
// month names, UTF-8 checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// A decimal integer made only of digits (no sign, no blanks), at most 18 digits.
std::optional<std::int64_t> parseId(std::string_view text);

// Days since 1970-01-01 for a valid "yyyy-mm-dd" date.
std::optional<std::int64_t> parseDate(std::string_view text);
std::string formatDate(std::int64_t days);
// 0 = Monday ... 6 = Sunday.
int weekday(std::int64_t days);

// Seconds since 1970-01-01 00:00 for "yyyy-mm-dd hh:mm:ss" with an optional
// fraction ".zzz" that is ignored.
std::optional<std::int64_t> parseDateTime(std::string_view text);
std::string formatDateTime(std::int64_t seconds);

// "ENERO" ... "DICIEMBRE" (both spellings of September) or "1" ... "12".
std::optional<int> monthNumber(std::string_view text);

bool isValidUtf8(std::string_view text);
// The number of characters of well-formed UTF-8 text (a letter such as Ñ is one).
std::size_t characterCount(std::string_view text);
// The length in bytes of the well-formed UTF-8 sequence starting at text[at]
// (1 for ASCII), or 0 when none starts there: a stray continuation byte, a
// truncated or overlong sequence, a surrogate or a value past U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// True when well-formed UTF-8 text can stand as one field of a line of the
// cashier's pipe-separated payment file: no "|" and no control character (C0,
// DEL, C1, and the line and paragraph separators U+2028 and U+2029).
bool isPlainFieldText(std::string_view text);

// Today's date and the current time of day in the server's local time.
std::string today();
std::string nowTime();
std::int64_t nowSeconds();
// "yyyy-mm-dd hh:mm:ss" of a nowSeconds() value in the server's local time.
std::string localDateTime(std::int64_t seconds);
// Tests move the service's clock: from then on nowSeconds() adds the whole number of
// seconds written in the file (read at each use; a missing or empty file adds nothing).
// Called once at start, before any request.
void useTestClock(std::string path);

} // namespace server
