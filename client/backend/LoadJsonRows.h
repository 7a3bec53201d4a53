#pragma once

#include <QByteArrayView>
#include <QString>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rows/LoadError.h"

class RowSet;

// Ordered (JSON member name, column name) pairs; the first pair whose member name equals
// (exactly) an element's member name decides the column.
using KeyMap = std::vector<std::pair<QString, QString>>;

// A key map whose member names equal their column names.
KeyMap sameNames(std::initializer_list<const char*> names);

// A column whose value is an amount or a count: its text must be a strict decimal integer
// (an optional sign and digits, nothing else; an empty text is refused too) within
// [min, max]. It is stored as its decimal text; in a text column that text must fit the
// column's size, because a cut amount would be a different amount.
struct StrictColumn {
    QString name;
    qint64 min = std::numeric_limits<qint64>::min();
    qint64 max = std::numeric_limits<qint64>::max();
};

struct LoadOptions {
    enum class PreCheck { None, Negativo, NegativoOrEmpty };
    enum class Clearing { Always, WhenNotEmpty };
    PreCheck preCheck = PreCheck::None;
    Clearing clearing = Clearing::Always;
    QString rowNumberColumn;     // empty: no row-number column
    // Checked as each value is read; a value that breaks its rule throws LoadError.
    std::vector<StrictColumn> strict;
    // Stored besides the key map's columns, as each element is copied: the text of a member
    // named in alsoInto goes into that column too (the member must be in the key map), and
    // each element with at least one member, whatever its names, sets every fixed column to
    // its text.
    std::vector<std::pair<QString, QString>> alsoInto;   // member name, column name
    std::vector<std::pair<QString, QString>> fixed;      // column name, text
    // The rows change only when the whole answer converted: a value a column refuses leaves
    // them as they were, instead of keeping the rows loaded before it.
    bool allOrNothing = false;
};

enum class LoadOutcome {
    StoppedByPreCheck,           // the pre-check matched; nothing was parsed or changed
    Loaded,                      // the array was walked; elements tells how many
};

// Answers larger than this are refused before parsing (the parsed form needs many times
// the answer's size in memory).
inline constexpr qsizetype maxAnswerBytes = 64 * 1024 * 1024;

struct LoadResult {
    LoadOutcome outcome;
    int elements = 0;
    // Loaded: per strict column, in the order of LoadOptions::strict, the sum of the values
    // of the rows loaded (a row without the member adds nothing); nullopt when the sum does
    // not fit 64 bits.
    std::vector<std::optional<qint64>> sums = {};
};

// The text of a LoadError for an answer the JSON parser refused, by the parser's error code:
// what a worker reads in the message box, in Spanish.
std::string jsonErrorText(int simdjsonError);

// Loads a JSON array answer into the row set. Throws LoadError (what() says in Spanish what
// the answer or the column broke) when the text is not JSON, its top level is not an array, it is
// larger than maxAnswerBytes, or an integer column receives a non-decimal text. The whole
// answer is parsed before any row changes; on a failure while walking the elements, rows
// posted before the failing element stay and its half-built row is dropped (with
// allOrNothing, the rows stay as they were). A reload fills the memory the rows already hold;
// after it the rows keep no more memory than the new rows need.
// The load is one reset of the row set's views.
// The usual answer, an array of flat objects, is read in one pass over the parser's index of
// its structure; any other answer, and any answer refused, goes through the parse of the whole
// answer into its parsed form, which decides and reports.
LoadResult LoadJsonRows(QByteArrayView answer, RowSet& rows, const KeyMap& keyMap,
                        const LoadOptions& options = {});

// The same load, always through the parse of the whole answer into its parsed form: what
// LoadJsonRows must give for every answer, whichever way it reads it.
LoadResult LoadJsonRowsWholeParse(QByteArrayView answer, RowSet& rows, const KeyMap& keyMap,
                                  const LoadOptions& options = {});
