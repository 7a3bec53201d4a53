#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace report {

// Bar and space widths (in modules, starting with a bar) of a Code 128 symbol in character
// set B: start B, optionally FNC1 (which makes it an EAN-128 symbol), the data, the check
// symbol and the stop pattern. Nothing when the text holds a character outside set B
// (printable ASCII 32 to 127).
std::optional<std::vector<std::uint8_t>> code128BRuns(const QString& text, bool fnc1 = false);

// Total width in modules of a run list.
int moduleCount(const std::vector<std::uint8_t>& runs);

}  // namespace report
