#pragma once

#include <stdexcept>
#include <string>

// A request that produced no answer: no route, refused connection, connect time-out,
// name resolution, a broken connection, an unreadable local file. what() is the
// transport's own error text.
class TransportError : public std::runtime_error {
public:
    explicit TransportError(const std::string& text) : std::runtime_error(text) {}
};
