#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A load that failed: the answer is not JSON, or a column refused a value.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The failure of a value that must be kept whole (an amount, a code, an identifier) and is
// longer than its column: cutting it would make it another value.
inline LoadError doesNotFit(std::string_view text, std::string_view column, std::size_t bytes)
{
    return LoadError("\"" + std::string(text) + "\" no cabe en la columna " + std::string(column) + " (" +
                     std::to_string(bytes) + " bytes)");
}
