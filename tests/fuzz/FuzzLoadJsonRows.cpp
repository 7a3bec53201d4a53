// Loads arbitrary bytes as an answer into a small row set. The first byte picks the options.
// Checked: no crash or sanitizer report; the load equals the whole parse's load of the same
// answer (rows, result, error text); a failure is a LoadError; an answer that is not a
// JSON array (numbers beyond the parser's range aside) changes nothing, nor does any failure
// of a load that is all or nothing; a load leaves exactly its elements, every text within its
// size and whole UTF-8 letters.
#include "backend/LoadJsonRows.h"
#include "rows/RowSet.h"

#include <QString>
#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> dump(const RowSet& rows)
{
    std::vector<std::string> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            out.push_back(rows.isNull(r, c) ? std::string("\x01null") : std::string(rows.utf8(r, c)));
    return out;
}

bool validUtf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

void require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const char* answer = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    RowSet rows;
    const int a = rows.addTextColumn(QStringLiteral("a"), 5);
    rows.addTextColumn(QStringLiteral("B"), 40);
    rows.addIntegerColumn(QStringLiteral("n"));
    rows.addTextColumn(QStringLiteral("nro"), 3);
    rows.append();
    rows.setText(a, std::string_view("old"));
    rows.post();
    const std::vector<std::string> before = dump(rows);

    const KeyMap keyMap = {{QStringLiteral("a"), QStringLiteral("a")},
                           {QStringLiteral("b"), QStringLiteral("b")},
                           {QStringLiteral("n"), QStringLiteral("N")},
                           {QStringLiteral("a"), QStringLiteral("b")},
                           {QStringLiteral("x"), QStringLiteral("a")}};
    LoadOptions options;
    options.preCheck = LoadOptions::PreCheck(selector % 3);
    options.clearing = (selector & 4) ? LoadOptions::Clearing::WhenNotEmpty
                                      : LoadOptions::Clearing::Always;
    if (selector & 8)
        options.rowNumberColumn = QStringLiteral("NRO");
    if (selector & 16)
        options.strict = {{QStringLiteral("a"), -99, 9999}};
    if (selector & 32) {
        options.alsoInto = {{QStringLiteral("b"), QStringLiteral("nro")}};
        options.fixed = {{QStringLiteral("n"), QStringLiteral("7")}};
    }
    options.allOrNothing = (selector & 64) != 0;

    // What a separate parse says about the answer.
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    simdjson::dom::array array;
    const simdjson::error_code parsed = parser.parse(answer, length, true).get(document);
    const bool isArray = !parsed && !document.get_array().get(array);
    // A number the parser cannot hold (beyond 64 bits or a double's range) is loaded as its
    // text, so such an answer may load although the parse above refused it.
    const bool numberBeyondParser = parsed == simdjson::NUMBER_ERROR;

    // The whole parse's load of the same answer, which the one-pass read must equal.
    RowSet reference;
    reference.copyFrom(rows);
    std::string referenceError;
    std::optional<LoadResult> referenceResult;
    try {
        referenceResult = LoadJsonRowsWholeParse(QByteArrayView(answer, qsizetype(length)), reference, keyMap, options);
    } catch (const LoadError& e) {
        referenceError = e.what();
    }

    std::string error;
    std::optional<LoadResult> loaded;
    try {
        const LoadResult result = LoadJsonRows(QByteArrayView(answer, qsizetype(length)), rows, keyMap, options);
        loaded = result;
        if (result.outcome == LoadOutcome::Loaded) {
            require(isArray || numberBeyondParser);
            require(rows.rowCount() == (result.elements > 0 || options.clearing == LoadOptions::Clearing::Always
                                            ? result.elements : 1));
        } else {
            require(dump(rows) == before);
        }
    } catch (const LoadError& e) {
        error = e.what();
        if ((!isArray && !numberBeyondParser) || options.allOrNothing)
            require(dump(rows) == before);
    }
    require(error == referenceError && loaded.has_value() == referenceResult.has_value());
    if (loaded)
        require(loaded->outcome == referenceResult->outcome && loaded->elements == referenceResult->elements
                && loaded->sums == referenceResult->sums);
    require(dump(rows) == dump(reference) && rows.currentRow() == reference.currentRow());
    require(!rows.isEditing());
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < rows.columnCount(); ++c) {
            const std::string_view text = rows.utf8(r, c);
            require(validUtf8(text));
            if (rows.columnType(c) == RowSet::ColumnType::Text)
                require(text.size() <= std::size_t(rows.columnSize(c)));
        }
    }
    return 0;
}
