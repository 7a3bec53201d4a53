#include "backend/LoadJsonRows.h"

#include "backend/Answers.h"
#include "rows/RowSet.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// The loader's words for an answer it cannot read (the parser's own texts are English).
const char* const notAnArray = "La respuesta del servidor no es una lista JSON";

// One parser per thread, reused between loads: a fresh parser pays for touching its
// buffers (several times the answer's size) on every load, which costs far more than the
// parse itself. The parser keeps the buffers of the largest answer loaded so far.
simdjson::dom::parser& sharedParser()
{
    thread_local simdjson::dom::parser parser{std::size_t(maxAnswerBytes)};
    return parser;
}

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The DOM keeps no number text, and printing a parsed number does not give back its JSON
// text ("12.50" would print "12.5", "100000.0" "100000"). A number whose printed form may
// differ from its text makes the loader re-read the answer with every number as a string of
// its own text. Integers print exactly, except that "-0" and "0" both parse as 0.
bool needsOwnText(const simdjson::dom::element& value)
{
    using simdjson::dom::element_type;
    switch (value.type()) {
    case element_type::DOUBLE:
        return true;
    case element_type::INT64:
        return value.get_int64().value_unsafe() == 0;
    default:
        return false;
    }
}

// The text of a member value: a string its characters, an integer its exact decimal text
// (the loader re-reads other numbers as strings first, see needsOwnText), true/false
// "True"/"False"; null, objects and arrays have no text form and give the empty text.
std::string_view valueText(const simdjson::dom::element& value, char (&buffer)[40])
{
    using simdjson::dom::element_type;
    switch (value.type()) {
    case element_type::STRING:
        return value.get_string().value_unsafe();
    case element_type::INT64: {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_int64().value_unsafe());
        return {buffer, size_t(result.ptr - buffer)};
    }
    case element_type::UINT64: {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_uint64().value_unsafe());
        return {buffer, size_t(result.ptr - buffer)};
    }
    case element_type::DOUBLE: {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double().value_unsafe());
        return {buffer, size_t(result.ptr - buffer)};
    }
    case element_type::BOOL:
        return value.get_bool().value_unsafe() ? std::string_view("True") : std::string_view("False");
    default:
        return {};
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t)
{
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

// The answer with every number outside the strings written as a string of the same text.
// The parser reads integers only within 64 bits and doubles only within their range, and
// keeps no number's text; a longer number (an account number sent as a number) or an amount
// such as 12.50 still has its own text, and this is how the loader gets it.
std::string numbersAsStrings(QByteArrayView answer)
{
    std::string out;
    out.reserve(size_t(answer.size()) + 64);
    bool inString = false;
    for (qsizetype i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < answer.size())
                out += answer[++i];
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c == '-' || isDigit(c)) {
            const qsizetype start = i;
            while (i < answer.size()
                   && (answer[i] == '-' || answer[i] == '+' || answer[i] == '.' || answer[i] == 'e'
                       || answer[i] == 'E' || isDigit(answer[i])))
                ++i;
            const std::string_view number(answer.data() + start, size_t(i - start));
            --i;
            // only a well-formed number becomes a string; anything else still fails the parse
            if (isJsonNumber(number))
                out.append(1, '"').append(number).append(1, '"');
            else
                out.append(number);
        } else {
            out += c;
        }
    }
    return out;
}

// Member names are short: comparing them a word at a time, inline, beats a call to memcmp
// for each member of each row. Longer names are compared as eight-byte words, the last one
// overlapping the one before it; shorter ones as two overlapping four-byte words.
inline bool sameKey(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    if (size >= 8) {
        std::uint64_t wx, wy;
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            std::memcpy(&wx, x + at, 8);
            std::memcpy(&wy, y + at, 8);
            if (wx != wy)
                return false;
        }
        std::memcpy(&wx, x + size - 8, 8);
        std::memcpy(&wy, y + size - 8, 8);
        return wx == wy;
    }
    if (size >= 4) {
        std::uint32_t hx, hy, tx, ty;
        std::memcpy(&hx, x, 4);
        std::memcpy(&hy, y, 4);
        std::memcpy(&tx, x + size - 4, 4);
        std::memcpy(&ty, y + size - 4, 4);
        return hx == hy && tx == ty;
    }
    for (std::size_t at = 0; at < size; ++at)
        if (x[at] != y[at])
            return false;
    return true;
}

// A strict column's rule, resolved against the row set.
struct StrictRule {
    int column;
    qint64 min;
    qint64 max;
    std::size_t size;        // the most bytes its decimal text may take; 0: no limit
    std::string name;        // for the error text
};

struct Target {
    std::string member;      // JSON member name, UTF-8
    int column;
    int strict;              // index of its StrictRule, or -1
    int alsoColumn = -1;     // a second column for the same text, or -1
    bool alsoSame = false;   // that column keeps every text of this one whole
};

struct FixedText {
    int column;
    std::string text;
};

// The key map and options, resolved against the row set's columns.
struct Rules {
    std::vector<Target> targets;
    std::vector<StrictRule> strict;
    std::vector<FixedText> fixed;
    int numberColumn = -1;   // the row-number column, or -1
};

// Whether a valid integer text is already its decimal text: no plus sign, no leading zero,
// no "-0".
bool isCanonical(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.front() == '+')
        return false;
    if (digits.front() == '0')
        return digits.size() == 1 && !negative;
    return true;
}

// The decimal text of a strict column's value, or LoadError. The text may be written into
// buffer.
std::string_view strictTextSlow(std::string_view text, const StrictRule& rule, qint64& value, char (&buffer)[40])
{
    const auto parsed = parseStrictDecimal(text);
    if (!parsed || *parsed < rule.min || *parsed > rule.max)
        throw LoadError("\"" + std::string(text) + "\" no es un número entero válido");
    value = *parsed;
    std::string_view decimal = text;
    if (!isCanonical(text)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        decimal = std::string_view(buffer, size_t(end - buffer));
    }
    if (rule.size > 0 && decimal.size() > rule.size)
        throw doesNotFit(text, rule.name, rule.size);
    return decimal;
}

// The same, with the usual amount (a few digits without sign or leading zero, already its
// decimal text) read inline in one pass.
inline std::string_view strictText(std::string_view text, const StrictRule& rule, qint64& value,
                                   char (&buffer)[40])
{
    const std::size_t size = text.size();
    if (size - 1 < 18 && (text.front() != '0' || size == 1) && (rule.size == 0 || size <= rule.size)) {
        std::uint64_t magnitude = 0;
        unsigned bad = 0;
        for (const char c : text) {
            const unsigned digit = unsigned(static_cast<unsigned char>(c)) - unsigned('0');
            bad |= digit > 9;
            magnitude = magnitude * 10 + digit;
        }
        if (!bad && qint64(magnitude) >= rule.min && qint64(magnitude) <= rule.max) {
            value = qint64(magnitude);
            return text;
        }
    }
    return strictTextSlow(text, rule, value, buffer);
}

// The sums of the strict columns over the rows posted so far, and the values of the row
// being built (the last member of a name is the one kept, as in its cell).
class StrictSums {
public:
    explicit StrictSums(std::size_t columns) : sums_(columns, 0), row_(columns, 0), fits_(columns, true) {}

    void set(int strict, qint64 value)
    {
        row_[size_t(strict)] = value;   // a value set twice in a row counts once, as the last
    }
    void post()
    {
        for (std::size_t k = 0; k < row_.size(); ++k) {
            if (__builtin_add_overflow(sums_[k], row_[k], &sums_[k]))
                fits_[k] = false;
            row_[k] = 0;
        }
    }
    void cancel() { std::fill(row_.begin(), row_.end(), 0); }
    std::vector<std::optional<qint64>> sums() const
    {
        std::vector<std::optional<qint64>> out;
        for (std::size_t k = 0; k < sums_.size(); ++k)
            out.push_back(fits_[k] ? std::optional<qint64>(sums_[k]) : std::nullopt);
        return out;
    }

private:
    std::vector<qint64> sums_;
    std::vector<qint64> row_;   // a row without the member adds 0
    std::vector<char> fits_;
};

// The decimal texts 1, 2, 3, ... counted on the text itself.
class RowNumber {
public:
    std::string_view next()
    {
        // Add one to the last digit, carrying to the left; a carry past the first digit
        // makes the text one digit longer ("99" + 1 = "100").
        std::size_t at = kDigits;
        while (at > first_ && digits_[at - 1] == '9')
            digits_[--at] = '0';
        if (at == first_ && first_ > 0)
            digits_[--first_] = '1';
        else
            ++digits_[at - 1];
        return {digits_ + first_, kDigits - first_};
    }

private:
    static constexpr std::size_t kDigits = 40;   // far more than any answer has elements
    char digits_[kDigits] = {};
    std::size_t first_ = kDigits;   // the text is digits_[first_ .. kDigits)
};

// The member's target through the key map. Members usually come in the same order in every
// element: per position (0 for an element's first member) the name seen there last and where
// it went are remembered, and the key map is searched only on a change.
class TargetLookup {
public:
    explicit TargetLookup(const std::vector<Target>& targets) : targets_(targets) {}

    // nullptr: a member the key map does not name.
    [[gnu::always_inline]] const Target* target(std::size_t index, std::string_view key)
    {
        if (index < byPosition_.size()) {
            const Seen& seen = byPosition_[index];
            if (sameKey(seen.member, key))
                return seen.target;
        }
        return newTarget(index, key);
    }

private:
    struct Seen {
        std::string member;
        const Target* target;
    };

    [[gnu::noinline]] const Target* newTarget(std::size_t index, std::string_view key)
    {
        if (index == byPosition_.size())
            byPosition_.push_back({std::string(), nullptr});
        Seen& seen = byPosition_[index];
        seen.member.assign(key);
        seen.target = nullptr;
        for (const Target& target : targets_) {
            if (target.member == key) {
                seen.target = &target;
                break;
            }
        }
        return seen.target;
    }

    const std::vector<Target>& targets_;
    std::vector<Seen> byPosition_;
};

// The rules applied to each element, shared by both walks: the row number, the member's
// column found through the key map, the strict check and sum, the second column, and the
// fixed texts of an element with members.
class ElementWriter {
public:
    ElementWriter(const Rules& rules, RowSet& rows)
        : strict_(rules.strict), fixed_(rules.fixed), numberColumn_(rules.numberColumn),
          rows_(rows), texts_(rows), sums_(rules.strict.size()), lookup_(rules.targets)
    {
        for (const FixedText& f : fixed_)
            keptFixed_.push_back(texts_.keep(f.column, f.text));
    }

    bool readsMembers() const { return true; }

    void begin()
    {
        rows_.append();
        texts_.begin();
        if (numberColumn_ >= 0)
            texts_.set(numberColumn_, number_.next());
    }

    [[gnu::always_inline]] const Target* target(std::size_t index, std::string_view key)
    {
        return lookup_.target(index, key);
    }
    // readableEnd: where the memory the text stands in ends, when known (see NewRowTexts::set).
    void store(const Target& target, std::string_view text, const char* readableEnd = nullptr)
    {
        if (target.strict >= 0) {
            qint64 value;
            text = strictText(text, strict_[size_t(target.strict)], value, decimal_);
            sums_.set(target.strict, value);
            readableEnd = nullptr;   // the text may be the decimal written into decimal_
        }
        texts_.set(target.column, text, readableEnd);
        if (target.alsoColumn >= 0) {
            if (target.alsoSame)
                texts_.setSame(target.alsoColumn, target.column);
            else
                texts_.set(target.alsoColumn, text, readableEnd);
        }
    }

    void finish(std::size_t members)
    {
        if (members > 0) {
            for (std::size_t f = 0; f < fixed_.size(); ++f) {
                if (keptFixed_[f] >= 0)
                    texts_.setKept(fixed_[f].column, keptFixed_[f]);
                else
                    texts_.set(fixed_[f].column, fixed_[f].text);
            }
        }
        rows_.post();
        sums_.post();
    }

    // Drops the row being built.
    void cancel()
    {
        if (rows_.isEditing())
            rows_.cancel();
        sums_.cancel();
    }

    std::vector<std::optional<qint64>> sums() const { return sums_.sums(); }

private:
    const std::vector<StrictRule>& strict_;
    const std::vector<FixedText>& fixed_;
    const int numberColumn_;
    RowSet& rows_;
    RowSet::NewRowTexts texts_;
    StrictSums sums_;
    RowNumber number_;
    TargetLookup lookup_;
    std::vector<int> keptFixed_;   // the fixed texts are kept once for every row
    char decimal_[40];
};

// What the writer would refuse, found without writing anything: the strict rules and the
// column checks of the values, row numbers and fixed texts that a column may refuse (an
// integer column, a code kept whole, a strict column). It throws the LoadError of the first
// refusal it meets. Without checkValues it checks only the answer's grammar (through the walk).
class ElementChecker {
public:
    ElementChecker(const Rules& rules, const RowSet& rows, bool checkValues)
        : rules_(rules), rows_(rows), lookup_(rules.targets)
    {
        if (!checkValues)
            return;
        const auto mayRefuse = [&rows](int column) {
            return rows.columnType(column) == RowSet::ColumnType::Integer
                   || (rows.keepsWhole(column) && rows.columnSize(column) > 0);
        };
        for (const Target& target : rules.targets) {
            const bool refuses = target.strict >= 0 || mayRefuse(target.column)
                                 || (target.alsoColumn >= 0 && !target.alsoSame && mayRefuse(target.alsoColumn));
            refuses_.push_back(refuses);
            checkMembers_ = checkMembers_ || refuses;
        }
        checkNumber_ = rules.numberColumn >= 0 && mayRefuse(rules.numberColumn);
        for (const FixedText& fixed : rules.fixed)
            checkFixed_ = checkFixed_ || mayRefuse(fixed.column);
    }

    void begin()
    {
        if (checkNumber_)
            rows_.checkText(rules_.numberColumn, number_.next());
    }
    // Only a member whose value may be refused is a target here: the walk reads no other text.
    [[gnu::always_inline]] const Target* target(std::size_t index, std::string_view key)
    {
        const Target* target = lookup_.target(index, key);
        return target && refuses_[std::size_t(target - rules_.targets.data())] ? target : nullptr;
    }
    // Whether the walk needs the members' names and values (only to check values).
    bool readsMembers() const { return checkMembers_; }
    void store(const Target& target, std::string_view text, const char* = nullptr)
    {
        if (target.strict >= 0) {
            qint64 value;
            text = strictText(text, rules_.strict[size_t(target.strict)], value, decimal_);
        }
        rows_.checkText(target.column, text);
        if (target.alsoColumn >= 0 && !target.alsoSame)
            rows_.checkText(target.alsoColumn, text);
    }
    void finish(std::size_t members)
    {
        if (members > 0 && checkFixed_)
            for (const FixedText& fixed : rules_.fixed)
                rows_.checkText(fixed.column, fixed.text);
    }

private:
    const Rules& rules_;
    const RowSet& rows_;
    TargetLookup lookup_;
    std::vector<char> refuses_;   // per target: whether its value may be refused
    bool checkMembers_ = false;
    bool checkNumber_ = false;
    bool checkFixed_ = false;
    RowNumber number_;
    char decimal_[40];
};

// Appends one row per element of the parsed answer. Returns the number of elements, or -1
// when stopAtOwnText is set and a member holds a number whose text needsOwnText (the row
// being built is dropped).
int walkElements(const simdjson::dom::array& elements, ElementWriter& writer, bool stopAtOwnText)
{
    char buffer[40];
    int position = 0;
    for (simdjson::dom::element element : elements) {
        ++position;
        std::size_t index = 0;
        try {
            writer.begin();
            simdjson::dom::object object;
            if (!element.get_object().get(object)) {
                for (const simdjson::dom::key_value_pair member : object) {
                    const Target* target = writer.target(index++, member.key);
                    if (!target)
                        continue;
                    std::string_view text;
                    if (member.value.type() == simdjson::dom::element_type::STRING) {
                        text = member.value.get_string().value_unsafe();   // the usual value
                    } else {
                        if (stopAtOwnText && needsOwnText(member.value)) {
                            writer.cancel();
                            return -1;
                        }
                        text = valueText(member.value, buffer);
                    }
                    writer.store(*target, text);
                }
            }
        } catch (...) {
            writer.cancel();
            throw;
        }
        writer.finish(index);
    }
    return position;
}

// One pass over the parser's index of the answer's structure (the position of every bracket,
// brace, colon and comma, and of the first byte of every other value), straight into rows,
// without building the parsed form of the whole answer first. It takes only the usual answer,
// an array of flat objects whose values are strings, numbers, booleans or nulls, and
// checks the grammar as it goes; anything else gives up and leaves the answer to the whole
// parse. The index itself checks the strings: closed, valid UTF-8, no raw control character.
class StructureWalk {
public:
    // The answer and the index the parser made of it.
    StructureWalk(const char* json, std::size_t size, const simdjson::internal::dom_parser_implementation& parser)
        : json_(json), size_(size), index_(parser.structural_indexes.get()), count_(parser.n_structural_indexes),
          parser_(parser), mayEscape_(std::memchr(json, '\\', size) != nullptr)
    {
    }

    // The number of elements, or -1 when the whole parse must decide (an empty array too).
    template <class Writer>
    int walk(Writer& writer)
    {
        if (count_ < 3 || at(0) != '[' || at(count_ - 1) != ']' || at(1) == ']')
            return -1;
        std::size_t i = 1;
        int elements = 0;
        std::string_view text;
        const char* readableEnd;
        const bool readsMembers = writer.readsMembers();
        for (;;) {
            ++elements;
            writer.begin();
            std::size_t members = 0;
            if (at(i) == '{') {
                ++i;
                if (at(i) == '}') {
                    ++i;
                } else {
                    for (;;) {
                        // "name" : value , or }
                        if (i + 3 >= count_ || at(i) != '"' || at(i + 1) != ':')
                            return -1;
                        std::string_view key;
                        const Target* target = nullptr;
                        if (readsMembers || mayEscape_) {
                            if (!string(i, key, readableEnd))
                                return -1;
                            if (readsMembers)
                                target = writer.target(members, key);
                        }
                        ++members;
                        // A value no column takes is only checked: its text is not needed.
                        if (!scalar(i + 2, text, readableEnd, target != nullptr))
                            return -1;
                        if (target)
                            writer.store(*target, text, readableEnd);
                        const char next = at(i + 3);
                        i += 4;
                        if (next == '}')
                            break;
                        if (next != ',')
                            return -1;
                    }
                }
            } else if (i + 1 >= count_ || !scalar(i++, text, readableEnd, false)) {
                return -1;
            }
            writer.finish(members);
            if (i >= count_)
                return -1;
            const char next = at(i++);
            if (next == ']')
                return i == count_ ? elements : -1;   // nothing may follow the array
            if (next != ',')
                return -1;
        }
    }

private:
    char at(std::size_t i) const { return json_[index_[i]]; }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // The token that starts at index i, up to the next one, without the blanks between.
    std::string_view token(std::size_t i) const
    {
        const std::size_t from = index_[i];
        std::size_t to = index_[i + 1];
        while (to > from && isSpace(json_[to - 1]))
            --to;
        return std::string_view(json_ + from, to - from);
    }

    // The string that starts at index i, unescaped; readableEnd is the answer's end, or null
    // for a text unescaped into a buffer of its own.
    bool string(std::size_t i, std::string_view& text, const char*& readableEnd)
    {
        // Only blanks may stand between a string's closing quote and the next token, and the
        // opening quote stops the search.
        const std::size_t from = index_[i] + 1;
        std::size_t to = index_[i + 1];
        do
            --to;
        while (json_[to] != '"');
        if (to < from)
            return false;
        text = std::string_view(json_ + from, to - from);
        readableEnd = json_ + size_;
        if (!mayEscape_ || std::memchr(text.data(), '\\', text.size()) == nullptr)
            return true;
        readableEnd = nullptr;
        return unescape(text);
    }

    // The parser's own unescaping, as the whole parse does it. It reads and writes up to its
    // padding past the text, so it reads a padded copy of the text and its closing quote.
    [[gnu::noinline]] bool unescape(std::string_view& text)
    {
        const std::size_t room = text.size() + 1 + simdjson::SIMDJSON_PADDING;
        if (unescaped_.size() < room) {
            unescaped_.resize(room);
            escaped_.resize(room);
        }
        std::memcpy(escaped_.data(), text.data(), text.size());
        escaped_[text.size()] = '"';
        std::memset(escaped_.data() + text.size() + 1, 0, simdjson::SIMDJSON_PADDING);
        auto* into = reinterpret_cast<std::uint8_t*>(unescaped_.data());
        const std::uint8_t* end = parser_.parse_string(reinterpret_cast<const std::uint8_t*>(escaped_.data()), into);
        if (!end)
            return false;
        text = std::string_view(unescaped_.data(), std::size_t(end - into));
        return true;
    }

    // A scalar value at index i, checked as the whole parse checks it, with the text the
    // whole walk gives it (when wanted). False for a container or anything the parser refuses.
    [[gnu::always_inline]] bool scalar(std::size_t i, std::string_view& text, const char*& readableEnd, bool wanted)
    {
        readableEnd = nullptr;
        switch (at(i)) {
        case '"':
            // The index closes every string; only an escape may still be wrong.
            return (!wanted && !mayEscape_) || string(i, text, readableEnd);
        case 't':
            text = "True";
            return token(i) == "true";
        case 'f':
            text = "False";
            return token(i) == "false";
        case 'n':
            text = {};
            return token(i) == "null";
        default:
            // The whole parse gives every number its own JSON text (see needsOwnText).
            text = token(i);
            readableEnd = json_ + size_;
            return isJsonNumber(text);
        }
    }

    const char* json_;
    const std::size_t size_;
    const std::uint32_t* index_;
    const std::size_t count_;
    const simdjson::internal::dom_parser_implementation& parser_;
    bool mayEscape_ = true;   // whether the answer has a backslash anywhere
    std::string escaped_;
    std::string unescaped_;
};

// The parser's first stage alone, kept per thread with its index of the largest answer so far.
simdjson::internal::dom_parser_implementation* indexer(std::size_t size)
{
    thread_local std::unique_ptr<simdjson::internal::dom_parser_implementation> parser;
    // The first stage wants more room than the answer takes.
    const std::size_t capacity = std::max<std::size_t>(size + 1, 64 * 1024);
    if (!parser) {
        if (simdjson::get_active_implementation()->create_dom_parser_implementation(
                capacity, simdjson::DEFAULT_MAX_DEPTH, parser))
            return nullptr;
    } else if (parser->capacity() < capacity && parser->set_capacity(capacity)) {
        parser.reset();
        return nullptr;
    }
    return parser.get();
}

// The one-pass read of the answer straight into the rows. A first walk over the index checks
// that the whole answer loads (its grammar and, for allOrNothing, every value a column may
// refuse) without writing; only then are the rows replaced, in the memory they already hold.
// nullopt: the whole parse must decide, and nothing changed.
std::optional<LoadResult> loadInOnePass(QByteArrayView answer, RowSet& rows, const Rules& rules, bool allOrNothing)
{
    const std::size_t size = std::size_t(answer.size());
    simdjson::internal::dom_parser_implementation* parser = size > 0 && !rows.isEditing() ? indexer(size) : nullptr;
    if (!parser)
        return std::nullopt;
    // The first stage reads the answer only within its size (its last block through a copy of
    // its own), so the answer is indexed where it is, without a padded copy.
    if (parser->stage1(reinterpret_cast<const std::uint8_t*>(answer.data()), size, simdjson::stage1_mode::regular))
        return std::nullopt;
    StructureWalk structure(answer.data(), size, *parser);
    int elements;
    try {
        ElementChecker checker(rules, rows, allOrNothing);
        elements = structure.walk(checker);
    } catch (const LoadError&) {
        elements = -1;   // a value the rows refuse: the whole parse says so
    }
    if (elements < 0)
        return std::nullopt;

    RowSet::Batch batch(rows);
    rows.clear();
    rows.reserveRows(elements);
    rows.reserveText(size);   // the texts are a part of the answer
    std::vector<std::optional<qint64>> sums;
    {
        ElementWriter writer(rules, rows);
        try {
            // Without allOrNothing the values were not checked: a refused one stops the load
            // where the whole parse would stop it, with the rows before it loaded.
            structure.walk(writer);
        } catch (const LoadError&) {
            writer.cancel();
            rows.releaseSpareMemory();
            throw;
        }
        sums = writer.sums();
    }
    rows.releaseSpareMemory();
    return LoadResult{LoadOutcome::Loaded, elements, std::move(sums)};
}

LoadResult loadWholeParse(QByteArrayView answer, RowSet& rows, const Rules& rules, const LoadOptions& options)
{
    // The whole answer is parsed and checked before any row changes.
    simdjson::dom::parser& parser = sharedParser();

    simdjson::dom::element document;
    std::string requoted;   // the parser's elements point into it; it lives for the load
    auto parseRequoted = [&] {
        requoted = numbersAsStrings(answer);
        // The error that stopped this parse is the one reported, whatever stopped the first.
        if (auto error = parser.parse(requoted.data(), requoted.size(), true).get(document))
            throw LoadError(jsonErrorText(int(error)));
    };
    if (auto error = parser.parse(answer.data(), size_t(answer.size()), true).get(document)) {
        if (error != simdjson::NUMBER_ERROR)
            throw LoadError(jsonErrorText(int(error)));
        parseRequoted();
    }
    simdjson::dom::array elements;
    if (document.get_array().get(elements))
        throw LoadError(notAnArray);

    const std::size_t count = elements.size();  // saturates at 0xFFFFFF; only a size hint
    if (count == 0) {
        if (options.clearing == LoadOptions::Clearing::Always)
            rows.clear();
        return {LoadOutcome::Loaded, 0, std::vector<std::optional<qint64>>(rules.strict.size(), qint64(0))};
    }

    // Walked once; a second time, from the requoted answer, when the first walk meets a
    // number whose own text it cannot print. Both walks are inside one batch: the views see
    // one reset either way.
    const auto fill = [&](RowSet& into) -> LoadResult {
        RowSet::Batch batch(into);
        for (;;) {
            into.clear();
            into.reserveRows(int(std::min<std::size_t>(count, 0xFFFFFF)));
            into.reserveText(std::size_t(answer.size()));   // the texts are a part of the answer
            ElementWriter writer(rules, into);
            const int loaded = walkElements(elements, writer, requoted.empty());
            if (loaded >= 0)
                return {LoadOutcome::Loaded, loaded, writer.sums()};
            parseRequoted();
            if (document.get_array().get(elements))
                throw LoadError(notAnArray);
        }
    };
    if (options.allOrNothing) {
        // Loaded aside, in the memory the rows keep spare, and taken over only when whole.
        RowSet staging;
        staging.addColumnsOf(rows);
        staging.takeSpareMemoryFrom(rows);
        LoadResult result = fill(staging);
        RowSet::Batch batch(rows);
        rows.takeRowsFrom(staging);
        return result;
    }
    try {
        LoadResult result = fill(rows);
        rows.releaseSpareMemory();
        return result;
    } catch (const LoadError&) {
        rows.releaseSpareMemory();
        throw;
    }
}

LoadResult loadRows(QByteArrayView answer, RowSet& rows, const KeyMap& keyMap, const LoadOptions& options,
                    bool tryOnePass)
{
    // A key map or row-number column naming no column is the caller's mistake: say so
    // before anything is parsed or changed.
    Rules rules;
    std::vector<StrictRule>& strict = rules.strict;
    for (const StrictColumn& rule : options.strict) {
        const int column = rows.columnIndex(rule.name);
        if (column < 0)
            throw LoadError("La tabla no tiene la columna " + utf8(rule.name));
        const bool text = rows.columnType(column) == RowSet::ColumnType::Text;
        strict.push_back({column, rule.min, rule.max, text ? std::size_t(rows.columnSize(column)) : 0,
                          utf8(rows.columnName(column))});
    }
    std::vector<Target>& targets = rules.targets;
    targets.reserve(keyMap.size());
    for (const auto& [member, columnName] : keyMap) {
        const int column = rows.columnIndex(columnName);
        if (column < 0)
            throw LoadError("La tabla no tiene la columna " + utf8(columnName));
        int rule = -1;
        for (std::size_t k = 0; k < strict.size() && rule < 0; ++k)
            if (strict[k].column == column)
                rule = int(k);
        targets.push_back({utf8(member), column, rule});
    }
    for (const auto& [member, columnName] : options.alsoInto) {
        const int column = rows.columnIndex(columnName);
        if (column < 0)
            throw LoadError("La tabla no tiene la columna " + utf8(columnName));
        const std::string name = utf8(member);
        const auto target = std::find_if(targets.begin(), targets.end(),
                                         [&](const Target& t) { return t.member == name; });
        if (target == targets.end())
            throw LoadError("Las claves a cargar no tienen el miembro " + name);
        target->alsoColumn = column;   // the first pair of that name is the one the walk finds
        const int from = target->column;
        const int fromSize = rows.columnSize(from);
        const int toSize = rows.columnSize(column);
        target->alsoSame = rows.columnType(from) == rows.columnType(column)
                           && (rows.columnType(column) == RowSet::ColumnType::Integer || toSize == 0
                               || (fromSize > 0 && fromSize <= toSize));
    }
    for (const auto& [columnName, text] : options.fixed) {
        const int column = rows.columnIndex(columnName);
        if (column < 0)
            throw LoadError("La tabla no tiene la columna " + utf8(columnName));
        rules.fixed.push_back({column, utf8(text)});
    }
    if (!options.rowNumberColumn.isEmpty()) {
        rules.numberColumn = rows.columnIndex(options.rowNumberColumn);
        if (rules.numberColumn < 0)
            throw LoadError("La tabla no tiene la columna " + utf8(options.rowNumberColumn));
    }

    switch (options.preCheck) {
    case LoadOptions::PreCheck::None:
        break;
    case LoadOptions::PreCheck::Negativo:
        if (isNegativo(answer))
            return {LoadOutcome::StoppedByPreCheck, 0};
        break;
    case LoadOptions::PreCheck::NegativoOrEmpty:
        if (isNegativo(answer) || isEmptyAnswer(answer))
            return {LoadOutcome::StoppedByPreCheck, 0};
        break;
    }

    if (answer.size() > maxAnswerBytes)
        throw LoadError("La respuesta del servidor es demasiado grande para cargarla (" +
                        std::to_string(answer.size()) + " bytes)");

    // The usual answer is read in one pass. Anything else, and every refusal, goes through
    // the whole parse below, which decides and reports as if the one pass had not been tried.
    if (tryOnePass) {
        if (std::optional<LoadResult> loaded = loadInOnePass(answer, rows, rules, options.allOrNothing))
            return *std::move(loaded);
    }
    return loadWholeParse(answer, rows, rules, options);
}

}  // namespace

KeyMap sameNames(std::initializer_list<const char*> names)
{
    KeyMap map;
    map.reserve(names.size());
    for (const char* name : names)
        map.emplace_back(QString::fromUtf8(name), QString::fromUtf8(name));
    return map;
}

LoadResult LoadJsonRows(QByteArrayView answer, RowSet& rows, const KeyMap& keyMap, const LoadOptions& options)
{
    return loadRows(answer, rows, keyMap, options, true);
}

LoadResult LoadJsonRowsWholeParse(QByteArrayView answer, RowSet& rows, const KeyMap& keyMap,
                                  const LoadOptions& options)
{
    return loadRows(answer, rows, keyMap, options, false);
}

std::string jsonErrorText(int simdjsonError)
{
    const char* what = "su estructura es incorrecta";
    switch (simdjson::error_code(simdjsonError)) {
    case simdjson::UTF8_ERROR: what = "no es UTF-8 válido"; break;
    case simdjson::EMPTY: what = "está vacía"; break;
    case simdjson::CAPACITY:
    case simdjson::DEPTH_ERROR: what = "es demasiado grande o anidada"; break;
    case simdjson::STRING_ERROR:
    case simdjson::UNCLOSED_STRING:
    case simdjson::UNESCAPED_CHARS: what = "tiene un texto mal escrito"; break;
    case simdjson::NUMBER_ERROR: what = "tiene un número que no se puede leer"; break;
    case simdjson::T_ATOM_ERROR: what = "tiene un valor true mal escrito"; break;
    case simdjson::F_ATOM_ERROR: what = "tiene un valor false mal escrito"; break;
    case simdjson::N_ATOM_ERROR: what = "tiene un valor null mal escrito"; break;
    default: break;
    }
    return std::string("La respuesta del servidor no es JSON válido: ") + what;
}
