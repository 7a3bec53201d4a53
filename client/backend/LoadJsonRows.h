#pragma once

#include <QByteArrayView>
#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

class RowSet;

// A load that failed: the answer is not JSON, or a column refused a value.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ordered (JSON member name, column name) pairs; the first pair whose member name equals
// (exactly) an element's member name decides the column.
using KeyMap = std::vector<std::pair<QString, QString>>;

// A key map whose member names equal their column names.
KeyMap sameNames(std::initializer_list<const char*> names);

struct LoadOptions {
    enum class PreCheck { None, Negativo, NegativoOrEmpty };
    enum class Clearing { Always, WhenNotEmpty };
    PreCheck preCheck = PreCheck::None;
    Clearing clearing = Clearing::Always;
    QString rowNumberColumn;     // empty: no row-number column
};

enum class LoadOutcome {
    StoppedByPreCheck,           // the pre-check matched; nothing was parsed or changed
    Loaded,                      // the array was walked; elements tells how many
};

struct LoadResult {
    LoadOutcome outcome;
    int elements = 0;
};

// Loads a JSON array answer into the row set. Throws LoadError (what() is the parser's
// or the column's text) when the text is not JSON or
// an integer column receives a non-decimal text; rows posted before the failure stay.
LoadResult LoadJsonRows(QByteArrayView answer, RowSet& rows, const KeyMap& keyMap,
                        const LoadOptions& options = {});
