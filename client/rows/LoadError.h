#pragma once

#include <stdexcept>

// A load that failed: the answer is not JSON, or a column refused a value.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
