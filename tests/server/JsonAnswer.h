// Reads the service's list answers as JSON (simdjson), so that a test checks members and
// values, not pieces of text.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace servertest {

// One object of a list answer: its members in order, as name and value.
using JsonRow = std::vector<std::pair<std::string, std::string>>;

// The rows of a list answer: an array of flat objects whose values are all strings. Anything
// else fails the running test and gives no row.
std::vector<JsonRow> jsonRows(const std::string& body);

// Whether some row of the answer carries these members one right after the other, in this order.
bool hasRowWith(const std::string& body, const JsonRow& members);

// Whether some row of the answer starts with these members, in this order.
bool hasRowStartingWith(const std::string& body, const JsonRow& members);

// The value of `member` in the first row whose member `key` is `value`.
std::optional<std::string> memberOf(const std::string& body, const std::string& key, const std::string& value,
                                    const std::string& member);

// How many values of the answer are exactly `value`.
std::size_t valuesEqualTo(const std::string& body, const std::string& value);

// Whether some value of the answer contains `text`.
bool anyValueContains(const std::string& body, const std::string& text);

} // namespace servertest
