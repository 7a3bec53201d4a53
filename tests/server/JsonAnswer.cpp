/*
 * Reads a response body that must be a JSON array of flat objects, whose members are all strings,
 * into rows of (name, text) pairs in document order, and answers lookups over those rows. Each
 * query function parses the body again through jsonRows. Any shape that does not fit records a
 * non-fatal gtest failure, showing up to 200 characters of the body, and yields no rows, so the
 * query then answers false, nullopt or zero.
 */
#include "JsonAnswer.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>

namespace servertest {

std::vector<JsonRow> jsonRows(const std::string& body)
{
    simdjson::dom::parser parser;
    simdjson::dom::array array;
    // simdjson's get(out) returns an error code that tests true on failure, which is why the
    // failure branch runs when the condition holds.
    if (parser.parse(body).get_array().get(array)) {
        ADD_FAILURE() << "not a JSON array: " << body.substr(0, 200);
        return {};
    }
    std::vector<JsonRow> rows;
    for (simdjson::dom::element element : array) {
        simdjson::dom::object object;
        if (element.get_object().get(object)) {
            ADD_FAILURE() << "a row that is not an object: " << body.substr(0, 200);
            return {};
        }
        JsonRow row;
        // Members are taken in the order they appear in the object, which hasRowWith and
        // hasRowStartingWith depend on.
        for (const auto field : object) {
            std::string_view text;
            if (field.value.get_string().get(text)) {
                ADD_FAILURE() << "member " << field.key << " is not a string: " << body.substr(0, 200);
                return {};
            }
            row.emplace_back(std::string(field.key), std::string(text));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool hasRowWith(const std::string& body, const JsonRow& members)
{
    const auto rows = jsonRows(body);
    return std::any_of(rows.begin(), rows.end(), [&](const JsonRow& row) {
        // std::search looks for members as one unbroken run in the same order: {a, b} matches the
        // row (x, a, b) but not (a, x, b). An empty members matches every row that has at least
        // one member.
        return std::search(row.begin(), row.end(), members.begin(), members.end()) != row.end();
    });
}

bool hasRowStartingWith(const std::string& body, const JsonRow& members)
{
    const auto rows = jsonRows(body);
    return std::any_of(rows.begin(), rows.end(), [&](const JsonRow& row) {
        // The row must begin with exactly the given pairs in order; any members after them are
        // ignored.
        return row.size() >= members.size() && std::equal(members.begin(), members.end(), row.begin());
    });
}

std::optional<std::string> memberOf(const std::string& body, const std::string& key, const std::string& value,
                                    const std::string& member)
{
    for (const JsonRow& row : jsonRows(body)) {
        // Only the first row holding the pair key=value is examined; if that row lacks member, the
        // answer is nullopt even when a later matching row has it.
        if (std::find(row.begin(), row.end(), std::pair(key, value)) == row.end())
            continue;
        for (const auto& [name, text] : row)
            if (name == member)
                return text;
        return std::nullopt;
    }
    return std::nullopt;
}

std::size_t valuesEqualTo(const std::string& body, const std::string& value)
{
    std::size_t count = 0;
    for (const JsonRow& row : jsonRows(body))
        for (const auto& member : row)
            count += member.second == value;
    return count;
}

bool anyValueContains(const std::string& body, const std::string& text)
{
    // Substring search over every member's text; an empty text matches as soon as any row has a
    // member.
    for (const JsonRow& row : jsonRows(body))
        for (const auto& member : row)
            if (member.second.find(text) != std::string::npos)
                return true;
    return false;
}

} // namespace servertest
