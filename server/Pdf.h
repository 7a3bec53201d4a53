// PDF work of the document store: small generated documents for the seeds,
// checking that an upload is a PDF, and appending the pages of one PDF to another.
#pragma once

#include <string>
#include <vector>

namespace server {

// A valid PDF with one page per text (plain ASCII text, Helvetica).
std::string makePdf(const std::vector<std::string>& pageTexts);

// True when the bytes parse as a PDF with at least one page.
bool isPdf(const std::string& bytes);

// Writes to outputPath the pages of basePath followed by the pages of extra.
// Returns false (and leaves outputPath unspecified) when either does not parse.
bool appendPdfPages(const std::string& basePath, const std::string& extra, const std::string& outputPath);

} // namespace server
