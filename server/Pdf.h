// PDF work of the document store: small generated documents for the seeds,
// checking that an upload is a PDF, and appending the pages of one PDF to another.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

// A valid PDF with one page per text (plain ASCII text, Helvetica).
std::string makePdf(const std::vector<std::string>& pageTexts);

// True when the bytes parse as a PDF with at least one page.
bool isPdf(const std::string& bytes);

// The pages of basePath followed by the pages of extra, as one PDF; nothing when either does
// not parse.
std::optional<std::string> appendPdfPages(const std::string& basePath, const std::string& extra);

} // namespace server
