#include "backend/LoadJsonRows.h"

#include "backend/Answers.h"
#include "rows/RowSet.h"

#include <simdjson.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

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

// Member names are short: comparing them eight bytes at a time, inline, beats a call to
// memcmp for each member of each row.
bool sameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    std::size_t left = a.size();
    for (; left >= 8; x += 8, y += 8, left -= 8) {
        std::uint64_t wx, wy;
        std::memcpy(&wx, x, 8);
        std::memcpy(&wy, y, 8);
        if (wx != wy)
            return false;
    }
    for (; left > 0; ++x, ++y, --left)
        if (*x != *y)
            return false;
    return true;
}

struct Target {
    std::string member;  // JSON member name, UTF-8
    int column;
};

// Appends one row per element. Returns the number of elements, or -1 when stopAtOwnText is
// set and a member holds a number whose text needsOwnText (the row being built is dropped).
int walkElements(const simdjson::dom::array& elements, const std::vector<Target>& targets,
                 int numberColumn, RowSet& rows, bool stopAtOwnText)
{
    // Members usually come in the same order in every element: remember, per position,
    // which member name was there and where it went, and search the key map only on a change.
    std::vector<std::pair<std::string_view, int>> lastByPosition;
    char buffer[40];
    int position = 0;
    for (simdjson::dom::element element : elements) {
        ++position;
        rows.append();
        try {
            if (numberColumn >= 0) {
                auto result = std::to_chars(buffer, buffer + sizeof buffer, position);
                rows.setNewRowText(numberColumn, std::string_view(buffer, size_t(result.ptr - buffer)));
            }
            simdjson::dom::object object;
            if (!element.get_object().get(object)) {
                std::size_t index = 0;
                for (const simdjson::dom::key_value_pair member : object) {
                    int column = -1;
                    if (index < lastByPosition.size() && sameKey(lastByPosition[index].first, member.key)) {
                        column = lastByPosition[index].second;
                    } else {
                        for (const Target& target : targets) {
                            if (target.member == member.key) {
                                column = target.column;
                                break;
                            }
                        }
                        if (index >= lastByPosition.size())
                            lastByPosition.resize(index + 1);
                        lastByPosition[index] = {member.key, column};
                    }
                    ++index;
                    if (column < 0)
                        continue;
                    if (stopAtOwnText && needsOwnText(member.value)) {
                        rows.cancel();
                        return -1;
                    }
                    rows.setNewRowText(column, valueText(member.value, buffer));
                }
            }
        } catch (...) {
            rows.cancel();
            throw;
        }
        rows.post();
    }
    return position;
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

LoadResult LoadJsonRows(QByteArrayView answer, RowSet& rows, const KeyMap& keyMap,
                        const LoadOptions& options)
{
    // A key map or row-number column naming no column is the caller's mistake: say so
    // before anything is parsed or changed.
    std::vector<Target> targets;
    targets.reserve(keyMap.size());
    for (const auto& [member, columnName] : keyMap) {
        const int column = rows.columnIndex(columnName);
        if (column < 0)
            throw LoadError("the row set has no column " + utf8(columnName));
        targets.push_back({utf8(member), column});
    }
    int numberColumn = -1;
    if (!options.rowNumberColumn.isEmpty()) {
        numberColumn = rows.columnIndex(options.rowNumberColumn);
        if (numberColumn < 0)
            throw LoadError("the row set has no column " + utf8(options.rowNumberColumn));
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
        throw LoadError("the answer is too large to load (" + std::to_string(answer.size()) +
                        " bytes)");

    // The whole answer is parsed and checked before any row changes.
    simdjson::dom::parser& parser = sharedParser();

    simdjson::dom::element document;
    std::string requoted;   // the parser's elements point into it; it lives for the load
    auto parseRequoted = [&] {
        requoted = numbersAsStrings(answer);
        // The error that stopped this parse is the one reported, whatever stopped the first.
        if (auto error = parser.parse(requoted.data(), requoted.size(), true).get(document))
            throw LoadError(simdjson::error_message(error));
    };
    if (auto error = parser.parse(answer.data(), size_t(answer.size()), true).get(document)) {
        if (error != simdjson::NUMBER_ERROR)
            throw LoadError(simdjson::error_message(error));
        parseRequoted();
    }
    simdjson::dom::array elements;
    if (document.get_array().get(elements))
        throw LoadError("the answer is not a JSON array");

    const std::size_t count = elements.size();  // saturates at 0xFFFFFF; only a size hint
    if (count == 0) {
        if (options.clearing == LoadOptions::Clearing::Always)
            rows.clear();
        return {LoadOutcome::Loaded, 0};
    }

    RowSet::Batch batch(rows);
    for (;;) {
        rows.clear();
        rows.reserveRows(int(std::min<std::size_t>(count, 0xFFFFFF)));
        rows.reserveText(std::size_t(answer.size()));   // the texts are a part of the answer
        // Walked once; a second time, from the requoted answer, when the first walk meets a
        // number whose own text it cannot print. Both walks are inside one batch: the views
        // see one reset either way.
        const int loaded = walkElements(elements, targets, numberColumn, rows, requoted.empty());
        if (loaded >= 0)
            return {LoadOutcome::Loaded, loaded};
        parseRequoted();
        if (document.get_array().get(elements))
            throw LoadError("the answer is not a JSON array");
    }
}
