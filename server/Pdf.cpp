/*
 * Produces, validates and merges PDFs: makePdf writes a minimal PDF by hand, while isPdf and
 * appendPdfPages parse bytes with qpdf. Both qpdf functions first require the "%PDF-" header,
 * suppress warnings and turn any exception into a negative result instead of a throw.
 */
#include "Pdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>

namespace server {

std::string makePdf(const std::vector<std::string>& pageTexts)
{
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    // Appends one numbered object and records its byte offset for the cross-reference table;
    // numbering starts at 1 because the count is read after the push.
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // Objects are 1 catalog, 2 page tree and 3 font, then for page i the page 4 + 2i and its
    // content 5 + 2i; an empty list still yields one blank page.
    const std::size_t pages = pageTexts.empty() ? 1 : pageTexts.size();
    std::string kids;
    for (std::size_t i = 0; i < pages; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (std::size_t i = 0; i < pages; ++i) {
        std::string text;
        for (char c : i < pageTexts.size() ? pageTexts[i] : std::string()) {
            // Escapes the string-literal delimiters; bytes outside printable ASCII become '?', so
            // accented letters print as question marks.
            if (c == '(' || c == ')' || c == '\\')
                text += '\\';
            text += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) ? '?' : c;
        }
        const std::string stream = "BT /F1 18 Tf 72 720 Td (" + text + ") Tj ET";
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents "
               + std::to_string(5 + 2 * i) + " 0 R >>");
        object("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
    }
    const std::size_t xref = out.size();
    // Entry 0 is the free head, and each entry is exactly 20 bytes.
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

bool isPdf(const std::string& bytes)
{
    if (bytes.rfind("%PDF-", 0) != 0)
        return false;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("upload", bytes.data(), bytes.size());
        // A document that parses but has no pages is rejected as well.
        return !QPDFPageDocumentHelper(pdf).getAllPages().empty();
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> appendPdfPages(const std::string& basePath, const std::string& extra)
{
    if (extra.rfind("%PDF-", 0) != 0)
        return std::nullopt;
    try {
        QPDF base;
        base.setSuppressWarnings(true);
        // The merged result goes to memory, so the file at basePath is not rewritten.
        base.processFile(basePath.c_str());
        QPDF more;
        more.setSuppressWarnings(true);
        more.processMemoryFile("upload", extra.data(), extra.size());
        QPDFPageDocumentHelper target(base);
        const auto pages = QPDFPageDocumentHelper(more).getAllPages();
        if (pages.empty())
            return std::nullopt;
        for (auto page : pages)
            target.addPage(page, false);
        QPDFWriter writer(base);
        writer.setOutputMemory();
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace server
