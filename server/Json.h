// Writes the service's list answers: a JSON array of flat objects whose member
// values are all strings, as the client expects them.
//
// Answers can hold tens of thousands of rows, so the writer appends straight
// into one growing buffer: values are taken as views (for example of SQLite's
// own column text), integers are formatted on the stack, and text that needs
// no escape is copied in whole runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// A member name as its JSON text ("name":), escaped once for lists that write it in every row.
class JsonMember {
public:
    explicit JsonMember(std::string_view name);
    std::string_view text() const { return text_; }

private:
    std::string text_;
};

class JsonRows {
public:
    void beginRow();
    void add(std::string_view name, std::string_view value);
    void add(std::string_view name, std::int64_t value);
    void add(const JsonMember& name, std::string_view value);
    void add(const JsonMember& name, std::int64_t value);
    // "first second" as one value, written without joining the two first.
    void add(const JsonMember& name, std::string_view first, std::string_view second);
    // Keeps calls with a string literal off the integer overload.
    void add(std::string_view name, const char* value) { add(name, std::string_view(value)); }
    std::size_t rowCount() const { return rows_; }
    // Room for an answer of about this many bytes, so a large one is not copied as it grows.
    void reserve(std::size_t bytes) { out_.reserve(bytes); }
    // The array text ("[]" when no row was written).
    std::string finish();

private:
    void beginMember(std::string_view name);
    void beginMember(const JsonMember& name);
    void appendDigits(std::int64_t value);

    std::string out_ = "[";
    std::size_t rows_ = 0;
    bool firstMember_ = true;
    bool open_ = false;
};

// Appends text as a JSON string literal; invalid UTF-8 becomes U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

} // namespace server
