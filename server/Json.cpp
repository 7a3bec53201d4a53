#include "Json.h"

#include "Text.h"

#include <charconv>
#include <cstring>

namespace server {

void JsonRows::beginRow()
{
    if (open_)
        out_ += "},{";
    else
        out_ += rows_ > 0 ? ",{" : "{";
    ++rows_;
    open_ = true;
    firstMember_ = true;
}

void JsonRows::beginMember(std::string_view name)
{
    if (!firstMember_)
        out_ += ',';
    firstMember_ = false;
    appendJsonString(out_, name);
    out_ += ':';
}

void JsonRows::beginMember(const JsonMember& name)
{
    if (!firstMember_)
        out_ += ',';
    firstMember_ = false;
    out_.append(name.text());
}

void JsonRows::appendDigits(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_ += '"';
    out_.append(digits, static_cast<std::size_t>(end - digits));
    out_ += '"';
}

void JsonRows::add(std::string_view name, std::string_view value)
{
    beginMember(name);
    appendJsonString(out_, value);
}

void JsonRows::add(std::string_view name, std::int64_t value)
{
    beginMember(name);
    appendDigits(value);
}

void JsonRows::add(const JsonMember& name, std::string_view value)
{
    beginMember(name);
    appendJsonString(out_, value);
}

void JsonRows::add(const JsonMember& name, std::int64_t value)
{
    beginMember(name);
    appendDigits(value);
}

std::string JsonRows::finish()
{
    if (open_)
        out_ += '}';
    open_ = false;
    out_ += ']';
    return std::move(out_);
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether a byte of the word is zero (exact as a whole, not per byte).
constexpr std::uint64_t zeroByte(std::uint64_t w)
{
    return (w - kOnes) & ~w & kHighBits;
}

// Whether one of eight bytes needs a look of its own: a control byte, '"',
// '\\', or a byte of a multi-byte UTF-8 sequence.
inline bool needsCare(std::uint64_t w)
{
    const std::uint64_t control = (w - kOnes * 0x20) & ~w & kHighBits;
    return (control | zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\')) | (w & kHighBits)) != 0;
}

void appendEscape(std::string& out, unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: {
        const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(code, sizeof code);
    }
    }
}

// Appends the escaped content of a string literal. Runs of bytes that need no
// escape, looked at eight at a time, are copied at once. Returns false,
// with part of the text appended, when the text is not valid UTF-8.
bool appendEscapedUtf8(std::string& out, std::string_view text)
{
    const char* const begin = text.data();
    const std::size_t n = text.size();
    std::size_t plain = 0; // start of the run of bytes that need no escape
    std::size_t i = 0;
    while (i < n) {
        while (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, begin + i, sizeof word);
            if (needsCare(word))
                break;
            i += 8;
        }
        if (i >= n)
            break;
        if (n - i < 8) {
            // The short rest, padded with blanks, in one look.
            std::uint64_t word = kOnes * ' ';
            std::memcpy(&word, begin + i, n - i);
            if (!needsCare(word)) {
                i = n;
                break;
            }
        }
        const auto c = static_cast<unsigned char>(begin[i]);
        if (c >= 0x80) {
            const std::size_t len = utf8SequenceLength(text, i);
            if (len == 0)
                return false;
            i += len;
        } else if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
        } else {
            out.append(begin + plain, i - plain);
            appendEscape(out, c);
            plain = ++i;
        }
    }
    out.append(begin + plain, n - plain);
    return true;
}

// The escaped content of text, with each byte that starts no well-formed UTF-8 sequence as
// U+FFFD.
void appendEscapedContent(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    if (!appendEscapedUtf8(out, text)) {
        // Stored text is checked on the way in; this only guards older data.
        out.resize(start);
        std::string clean;
        clean.reserve(text.size() + 8);
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t len = utf8SequenceLength(text, i);
            if (len == 0) {
                clean += "\xEF\xBF\xBD";
                ++i;
            } else {
                clean.append(text.substr(i, len));
                i += len;
            }
        }
        appendEscapedUtf8(out, clean);
    }
}

} // namespace

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    appendEscapedContent(out, text);
    out += '"';
}

JsonMember::JsonMember(std::string_view name)
{
    appendJsonString(text_, name);
    text_ += ':';
}

void JsonRows::add(const JsonMember& name, std::string_view first, std::string_view second)
{
    beginMember(name);
    out_ += '"';
    appendEscapedContent(out_, first);
    out_ += ' ';
    appendEscapedContent(out_, second);
    out_ += '"';
}

} // namespace server
