#include "Json.h"

#include "Text.h"

namespace server {

void JsonRows::beginRow()
{
    if (open_)
        out_ += '}';
    if (rows_ > 0)
        out_ += ',';
    out_ += '{';
    ++rows_;
    open_ = true;
    firstMember_ = true;
}

void JsonRows::add(std::string_view name, std::string_view value)
{
    if (!firstMember_)
        out_ += ',';
    firstMember_ = false;
    appendJsonString(out_, name);
    out_ += ':';
    appendJsonString(out_, value);
}

void JsonRows::add(std::string_view name, std::int64_t value)
{
    add(name, std::to_string(value));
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

void appendEscaped(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::size_t plain = 0; // start of the run of bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
}

} // namespace

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    if (isValidUtf8(text)) {
        appendEscaped(out, text);
    } else {
        // Stored text is checked on the way in; this only guards older data.
        std::string clean;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                clean += text[i];
                continue;
            }
            std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
            if (len && i + len <= text.size() && isValidUtf8(text.substr(i, len))) {
                clean.append(text.substr(i, len));
                i += len - 1;
            } else {
                clean += "\xEF\xBF\xBD";
            }
        }
        appendEscaped(out, clean);
    }
    out += '"';
}

} // namespace server
