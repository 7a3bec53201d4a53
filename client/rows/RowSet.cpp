/*
 * Keeps a table of text and integer cells in one flat vector, row by row, each cell holding an
 * offset and a length. Texts live in shared chunks, addressed by chunk index shifted left by
 * kChunkBits plus byte position; long texts live in bigTexts_, and a null cell has length kNull. A
 * row is built at index rowCount_ after appendRow and counted only when postRow runs. While a
 * filter is on, visible_ holds the accepted rows in ascending order. Changes are announced as
 * aboutToReset/reset pairs, merged into one pair inside a Batch, and the memory of replaced rows
 * is kept as spare for the next load until a 30-second timer gives it back.
 */
#include "rows/RowSet.h"

#include <QAbstractEventDispatcher>
#include <QTimerEvent>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

// Column names are matched after case folding, so "Total" and "TOTAL" find the same column.
QString folded(QStringView name) { return name.toString().toCaseFolded(); }

// The longest prefix of whole UTF-8 characters that is at most maxBytes long.
std::string_view cutToWholeCharacters(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // Example: "añ" is the bytes 61 C3 B1; cut at 2 bytes, text[2] is the continuation byte B1, so
    // end backs off to 1 and only "a" is kept. A cut that falls between characters keeps maxBytes
    // bytes.
    std::size_t end = maxBytes;
    // Back off while the first byte left out continues a character that started before it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

// Accepts an optional sign followed by one or more ASCII digits and nothing else: no spaces and no
// decimal point. An empty or sign-only text gives nullopt, and leading zeros are allowed.
std::optional<qint64> parseStrictDecimal(std::string_view text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    // The magnitude as unsigned, so that the smallest 64-bit value still fits. Up to 19
    // digits cannot overflow 64 bits; only a longer text needs the check on every digit.
    std::uint64_t magnitude = 0;
    const bool mayOverflow = digits.size() > 19;
    for (const char c : digits) {
        // A character below '0' wraps around to a large unsigned value, so one comparison rejects
        // characters on both sides of the digits.
        const unsigned digit = unsigned(static_cast<unsigned char>(c)) - unsigned('0');
        if (digit > 9)
            return std::nullopt;
        if (mayOverflow && magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    constexpr std::uint64_t maxPositive = std::uint64_t(std::numeric_limits<qint64>::max());
    if (negative) {
        // "-9223372036854775808" has magnitude maxPositive + 1 and is accepted; the negation is
        // done in unsigned arithmetic, which wraps to that value's bit pattern.
        if (magnitude > maxPositive + 1)
            return std::nullopt;
        return qint64(0 - magnitude);
    }
    if (magnitude > maxPositive)
        return std::nullopt;
    return qint64(magnitude);
}

RowSet::RowSet(QObject* parent) : QObject(parent) {}

RowSet::~RowSet() = default;

int RowSet::addTextColumn(const QString& name, int sizeBytes)
{
    if (sizeBytes < 0)
        throw std::invalid_argument("a text column's size cannot be negative");
    // The new column's index is the column count before it is added.
    const int index = columnCount();
    const std::size_t oldCount = columns_.size();
    columns_.push_back({name, ColumnType::Text, sizeBytes, false});
    columnByFoldedName_.insert(folded(name), index);
    // Existing rows get the new column as null.
    if (!cells_.empty()) {
        // Example: 3 rows of 2 columns (6 cells) become 3 rows of 3; row r's two cells move from
        // position r*2 to r*3, and its third cell is null. A row still being built is widened too.
        const std::size_t rows = cells_.size() / oldCount;
        std::vector<Cell> widened(rows * columns_.size(), Cell{kNull, kNull});
        for (std::size_t r = 0; r < rows; ++r)
            std::copy_n(cells_.begin() + std::ptrdiff_t(r * oldCount), oldCount,
                        widened.begin() + std::ptrdiff_t(r * columns_.size()));
        cells_ = std::move(widened);
    }
    return index;
}

int RowSet::addIntegerColumn(const QString& name)
{
    // Size 0 means no byte limit; keptText checks an integer column's values and normalizes them.
    const int index = addTextColumn(name, 0);
    columns_[size_t(index)].type = ColumnType::Integer;
    return index;
}

void RowSet::addTextColumns(std::span<const TextColumn> columns)
{
    for (const TextColumn& c : columns)
        addTextColumn(c.name.toString(), c.sizeBytes);
}

void RowSet::addColumnsOf(const RowSet& other)
{
    for (int c = 0; c < other.columnCount(); ++c) {
        if (other.columnType(c) == ColumnType::Integer)
            addIntegerColumn(other.columnName(c));
        else
            addTextColumn(other.columnName(c), other.columnSize(c));
        // Also copies the flag that makes an over-long value an error rather than a cut.
        columns_.back().whole = other.keepsWhole(c);
    }
}

void RowSet::keepWhole(std::initializer_list<QStringView> names)
{
    // requireColumn throws for an unknown name, so a misspelt name is an error rather than
    // ignored.
    for (const QStringView name : names)
        columns_[size_t(requireColumn(name))].whole = true;
}

int RowSet::columnIndex(QStringView name) const
{
    return columnByFoldedName_.value(folded(name), -1);
}

int RowSet::requireColumn(QStringView name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw std::invalid_argument("no column named " + name.toString().toStdString());
    return index;
}

// Outside a batch every change emits aboutToReset. Inside one, only the first change does, and the
// matching reset waits for the outermost Batch to end.
void RowSet::beginChange()
{
    if (batchDepth_ > 0) {
        if (!batchAnnounced_) {
            batchAnnounced_ = true;
            Q_EMIT aboutToReset();
        }
        return;
    }
    Q_EMIT aboutToReset();
}

void RowSet::endChange()
{
    // Inside a batch the reset is left to Batch's destructor.
    if (batchDepth_ > 0)
        return;
    Q_EMIT reset();
    notifyCurrent();
}

void RowSet::notifyCurrent()
{
    // Only a real change of current row is signalled, and none inside a batch; the Batch
    // destructor calls this afterwards, so the latest row is signalled once.
    if (batchDepth_ > 0 || current_ == lastNotifiedCurrent_)
        return;
    lastNotifiedCurrent_ = current_;
    Q_EMIT currentRowChanged(current_);
}

// Batches nest; only the depth is counted.
RowSet::Batch::Batch(RowSet& rows) : rows_(rows) { ++rows_.batchDepth_; }

RowSet::Batch::~Batch()
{
    // Only the outermost batch, and only when a change was announced inside it, emits reset; a
    // batch with no change emits nothing.
    if (--rows_.batchDepth_ > 0 || !rows_.batchAnnounced_)
        return;
    rows_.batchAnnounced_ = false;
    Q_EMIT rows_.reset();
    rows_.notifyCurrent();
}

void RowSet::keepAsSpare(std::vector<Chunk>& chunks)
{
    // Full chunks are kept for the next load: lists are reloaded with answers of a similar
    // size, and fresh memory costs a page fault per page when it is first written.
    for (Chunk& chunk : chunks) {
        // Smaller chunks, the first blocks of small loads, are freed by the clear below.
        if (chunk.capacity == kChunkSize) {
            chunk.used = 0;
            spareChunks_.push_back(std::move(chunk));
        }
    }
    chunks.clear();
}

namespace {
// Spare memory that no load has taken in this time is given back.
constexpr int kSpareLifetimeMs = 30000;
}  // namespace

void RowSet::releaseSpareMemory()
{
    spareChunks_.clear();
    spareChunks_.shrink_to_fit();
    std::vector<Cell>().swap(spareCells_);
    if (spareTimer_) {
        killTimer(spareTimer_);
        spareTimer_ = 0;
    }
}

// While a timer is running, further calls do nothing; releaseSpareMemory stops the timer.
void RowSet::releaseSpareLater()
{
    // Only where an event loop can fire it; elsewhere the next load releases what it leaves.
    if (spareTimer_ == 0 && (!spareChunks_.empty() || spareCells_.capacity() > 0)
        && QAbstractEventDispatcher::instance(thread()))
        spareTimer_ = startTimer(kSpareLifetimeMs);
}

void RowSet::timerEvent(QTimerEvent* event)
{
    // Timers other than the spare one go to QObject.
    if (event->timerId() == spareTimer_)
        releaseSpareMemory();
    else
        QObject::timerEvent(event);
}

void RowSet::clear()
{
    beginChange();
    // The cells keep their capacity for the next load; the text chunks go to the spare list, which
    // a timer gives back if no load takes it.
    cells_.clear();
    keepAsSpare(chunks_);
    releaseSpareLater();
    bigTexts_.clear();
    visible_.clear();
    rowCount_ = 0;
    // A row that was being built is dropped with the rest.
    editing_ = false;
    current_ = -1;
    eof_ = true;
    endChange();
}

void RowSet::reserveRows(int rows)
{
    if (rows <= 0)
        return;
    // Example: 100 rows of 8 columns need 800 cells. An empty vector holding 1000 is above 900 and
    // is freed first; one holding 850 is kept.
    const std::size_t needed = size_t(rows) * columns_.size();
    // A list that shrank gives back the cells it no longer needs.
    if (cells_.empty() && cells_.capacity() > needed + needed / 8)
        std::vector<Cell>().swap(cells_);
    cells_.reserve(needed);
}

void RowSet::reserveText(std::size_t bytes)
{
    // A large load fills the spare blocks of the rows before; a short one starts a block of
    // its size rather than take a whole spare block (which the loader then gives back).
    if (!chunks_.empty() || (bytes >= kChunkSize && !spareChunks_.empty()))
        return;
    // Example: 10000 bytes gives 4096, then 8192, then 16384, stopping sooner at kChunkSize.
    std::uint32_t capacity = 4096;
    while (capacity < kChunkSize && capacity < bytes)
        capacity *= 2;
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
}

void RowSet::appendRow()
{
    // A row still being built is posted first.
    if (editing_)
        post();
    // The new row sits at index rowCount_, past the counted rows, with every cell null; it is not
    // in visible_ and counts only after postRow.
    cells_.resize(size_t(rowCount_ + 1) * columns_.size(), Cell{kNull, kNull});
    editing_ = true;
    current_ = rowCount_;
    eof_ = false;
}

void RowSet::postRow()
{
    if (!editing_)
        return;
    beginChange();
    const int row = rowCount_;
    ++rowCount_;
    editing_ = false;
    // Rows are posted in ascending order, so appending keeps visible_ sorted for the binary
    // searches in next and visibleIndexOf.
    if (filtered_ && accepts(row))
        visible_.push_back(row);
    // A row the filter refuses leaves the view, so the current row becomes the last visible one,
    // or -1 when none is visible.
    if (filtered_ && (visible_.empty() || visible_.back() != row))
        current_ = visible_.empty() ? -1 : visible_.back();
    endChange();
}

void RowSet::cancel()
{
    if (!editing_)
        return;
    editing_ = false;
    // Dropping the unposted row's cells needs no reset, since its addition was never announced.
    cells_.resize(size_t(rowCount_) * columns_.size());
    current_ = visibleCount() > 0 ? visibleRow(visibleCount() - 1) : -1;
    notifyCurrent();
}

std::optional<std::string_view> RowSet::keptText(const Column& col, std::string_view utf8, char (&integerText)[24])
{
    if (col.type == ColumnType::Integer) {
        // An empty value in an integer column is null.
        if (utf8.empty())
            return std::nullopt;
        const auto value = parseStrictDecimal(utf8);
        if (!value)
            throw LoadError("\"" + std::string(utf8) + "\" no es un número entero válido");
        // The number is written back in canonical form: "+007" is kept as "7" and "-0" as "0". 24
        // bytes hold the 20 characters of the smallest 64-bit value.
        const auto result = std::to_chars(integerText, integerText + sizeof integerText, *value);
        return std::string_view(integerText, size_t(result.ptr - integerText));
    }
    // A size of 0 means no limit. A column kept whole refuses a longer value; any other column
    // keeps its longest prefix of whole characters.
    if (col.sizeBytes > 0 && utf8.size() > size_t(col.sizeBytes)) {
        if (col.whole)
            throw doesNotFit(utf8, col.name.toStdString(), size_t(col.sizeBytes));
        return cutToWholeCharacters(utf8, size_t(col.sizeBytes));
    }
    return utf8;
}

void RowSet::checkText(int column, std::string_view utf8) const
{
    // Runs the same checks as storeText and throws the same LoadError, but stores nothing.
    char integerText[24];
    keptText(columns_[size_t(column)], utf8, integerText);
}

void RowSet::storeText(int row, int column, std::string_view utf8)
{
    char integerText[24];   // an integer column keeps the value's decimal text
    const std::optional<std::string_view> kept = keptText(columns_[size_t(column)], utf8, integerText);
    // nullopt comes only from an empty integer value.
    if (!kept) {
        cell(row, column) = Cell{kNull, kNull};
        return;
    }
    utf8 = *kept;

    // An empty text is Cell{0,0}, told apart from null because its length is not kNull.
    if (utf8.empty()) {
        cell(row, column) = Cell{0, 0};
        return;
    }
    // The length is capped below kBig, the length value that marks a text held in bigTexts_.
    const auto length = std::uint32_t(std::min<std::size_t>(utf8.size(), kBig - 1));
    if (utf8.size() > kChunkSize / 4) {
        // Long texts get their own allocation so that chunks stay densely used.
        bigTexts_.emplace_back(utf8);
        // A big text's cell holds its index in bigTexts_ as the offset and kBig as the length.
        cell(row, column) = Cell{std::uint32_t(bigTexts_.size() - 1), kBig};
        return;
    }
    if (chunks_.empty() || chunks_.back().used + length > chunks_.back().capacity) {
        Chunk* last = chunks_.empty() ? nullptr : &chunks_.back();
        if (last && last->capacity < kChunkSize) {
            // A small row set starts with a small chunk that doubles up to the full size.
            std::uint32_t capacity = last->capacity;
            // Growth copies only the used bytes into a block doubled until the text fits or
            // kChunkSize is reached. If even kChunkSize is too small, the chunk stays as it is and
            // a new one follows.
            while (capacity < last->used + length && capacity < kChunkSize)
                capacity *= 2;
            if (last->used + length <= capacity) {
                auto grown = std::make_unique_for_overwrite<char[]>(capacity);
                std::memcpy(grown.get(), last->data.get(), last->used);
                last->data = std::move(grown);
                last->capacity = capacity;
            }
        }
        if (!last || last->used + length > last->capacity) {
            // The chunk index has to fit in the offset's bits above kChunkBits.
            if (chunks_.size() >= (std::size_t(1) << (32 - kChunkBits)))
                throw LoadError("the row set is full");
            // A row set that held many rows before starts again with one of its spare chunks.
            std::uint32_t capacity = chunks_.empty() && spareChunks_.empty() ? 4096 : kChunkSize;
            while (capacity < length)
                capacity *= 2;
            // A spare chunk is reused only where a full-size one would be made; keepAsSpare
            // already set its used count to 0.
            if (capacity == kChunkSize && !spareChunks_.empty()) {
                chunks_.push_back(std::move(spareChunks_.back()));
                spareChunks_.pop_back();
            } else {
                chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
            }
        }
    }
    Chunk& chunk = chunks_.back();
    std::memcpy(chunk.data.get() + chunk.used, utf8.data(), length);
    // Example: a text placed at byte 100 of the third chunk gets offset (2 << kChunkBits) | 100.
    const std::uint32_t offset = (std::uint32_t(chunks_.size() - 1) << kChunkBits) | chunk.used;
    chunk.used += length;
    cell(row, column) = Cell{offset, length};
}

void RowSet::setText(int column, std::string_view utf8)
{
    if (column < 0 || column >= columnCount())
        throw std::invalid_argument("no such column");
    if (!validRow(current_))
        throw std::logic_error("the row set has no current row");
    const int row = current_;
    // The row being built has index rowCount_; any other current row is a posted row edited in
    // place.
    const bool inPlace = !(editing_ && row == rowCount_);
    // Inside a batch, an edit in place joins the batch's single reset: beginChange announces it
    // once and the Batch destructor emits the reset.
    if (inPlace && batchDepth_ > 0)
        beginChange();
    storeText(row, column, utf8);
    // A row edited in place keeps its place in the view even when the filter would now
    // refuse it, so that the next column set by the same action lands on the same row.
    if (inPlace && batchDepth_ == 0)
        Q_EMIT rowChanged(row);
}

namespace {
// The QByteArray from toUtf8 is a temporary that lives until the end of the full expression, so
// the view stays valid for the whole setText call, which copies the bytes.
std::string_view view(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }
}  // namespace

void RowSet::setText(int column, const QString& text) { setText(column, view(text.toUtf8())); }

void RowSet::setText(QStringView columnName, std::string_view utf8)
{
    setText(requireColumn(columnName), utf8);
}

void RowSet::setText(QStringView columnName, const QString& text)
{
    setText(requireColumn(columnName), view(text.toUtf8()));
}

void RowSet::setNull(int column)
{
    if (column < 0 || column >= columnCount() || !validRow(current_))
        throw std::invalid_argument("no such cell");
    // Announced as setText announces: a posted row edited in place is one rowChanged, or
    // part of the surrounding batch's reset; the row being built is announced when posted.
    const bool inPlace = !(editing_ && current_ == rowCount_);
    if (inPlace && batchDepth_ > 0)
        beginChange();
    cell(current_, column) = Cell{kNull, kNull};
    if (inPlace && batchDepth_ == 0)
        Q_EMIT rowChanged(current_);
}

void RowSet::moveToFirstVisible()
{
    // Signalling is left to the caller: first notifies directly, and the filter methods notify
    // through endChange.
    current_ = visibleCount() > 0 ? visibleRow(0) : -1;
    eof_ = current_ < 0;
}

void RowSet::first()
{
    if (editing_)
        post();
    moveToFirstVisible();
    notifyCurrent();
}

void RowSet::next()
{
    if (editing_)
        post();
    // At the end, next does nothing and the current row stays on the last row.
    if (eof_)
        return;
    int following = -1;
    if (!filtered_) {
        if (current_ + 1 < rowCount_)
            following = current_ + 1;
    } else {
        // upper_bound finds the next visible row even when the current one is not in visible_,
        // such as a row edited in place that the filter would now refuse.
        auto it = std::upper_bound(visible_.begin(), visible_.end(), current_);
        if (it != visible_.end())
            following = *it;
    }
    if (following < 0) {
        eof_ = true;
        return;
    }
    current_ = following;
    notifyCurrent();
}

void RowSet::setCurrentRow(int row)
{
    if (editing_ && row != rowCount_)
        post();
    // -1 is allowed and means no current row, with eof set.
    if (row < -1 || row >= rowCount_)
        throw std::out_of_range("no such row");
    current_ = row;
    eof_ = row < 0;
    notifyCurrent();
}

QString RowSet::text(int row, int column) const
{
    const std::string_view t = utf8(row, column);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

QString RowSet::text(QStringView columnName) const
{
    const int column = requireColumn(columnName);
    return validRow(current_) ? text(current_, column) : QString();
}

bool RowSet::isNull(int row, int column) const
{
    // A row or column out of range reads as null.
    if (!validRow(row) || column < 0 || column >= columnCount())
        return true;
    return cell(row, column).length == kNull;
}

std::optional<qint64> RowSet::integer(int row, int column) const
{
    if (isNull(row, column))
        return std::nullopt;
    // A text column's value that is not a plain integer also gives nullopt.
    return parseStrictDecimal(utf8(row, column));
}

void RowSet::rebuildVisible()
{
    visible_.clear();
    // Rows are scanned in ascending order, which keeps visible_ sorted.
    for (int row = 0; row < rowCount_; ++row)
        if (accepts(row))
            visible_.push_back(row);
}

void RowSet::setFilter(Predicate predicate)
{
    predicate_ = std::move(predicate);
    // With filtering off, the predicate is only stored; setFiltered(true) applies it.
    if (filtered_)
        refilter();
}

void RowSet::setFiltered(bool on)
{
    if (editing_)
        post();
    if (on == filtered_)
        return;
    beginChange();
    filtered_ = on;
    // With the filter off, visible_ is cleared and the first row becomes current.
    if (on)
        rebuildVisible();
    else
        visible_.clear();
    moveToFirstVisible();
    endChange();
}

void RowSet::refilter()
{
    if (editing_)
        post();
    if (!filtered_)
        return;
    beginChange();
    rebuildVisible();
    moveToFirstVisible();
    endChange();
}

void RowSet::setFilterCaseInsensitive(bool on)
{
    if (on == caseInsensitive_)
        return;
    caseInsensitive_ = on;
    refilter();
}

bool RowSet::contains(int row, int column, QStringView needle) const
{
    // An empty needle matches every cell, null ones included.
    if (needle.isEmpty())
        return true;
    if (!caseInsensitive_) {
        // A case-sensitive search compares UTF-8 bytes directly, without decoding; a
        // case-insensitive one decodes the cell to a QString.
        const QByteArray bytes = needle.toUtf8();
        return utf8(row, column).find(std::string_view(bytes.constData(), size_t(bytes.size())))
               != std::string_view::npos;
    }
    return text(row, column).contains(needle, Qt::CaseInsensitive);
}

int RowSet::visibleIndexOf(int row) const
{
    if (row < 0 || row >= rowCount_)
        return -1;
    // Without a filter, every row is visible at its own index.
    if (!filtered_)
        return row;
    // Binary search in the sorted visible_; a row the filter refuses gives -1.
    auto it = std::lower_bound(visible_.begin(), visible_.end(), row);
    return it != visible_.end() && *it == row ? int(it - visible_.begin()) : -1;
}

void RowSet::copyFrom(const RowSet& other)
{
    if (&other == this)
        return;
    beginChange();
    columns_ = other.columns_;
    columnByFoldedName_ = other.columnByFoldedName_;
    // Only the counted rows' cells are copied, so a row that other is still building is left out.
    const std::size_t cellCount = size_t(other.rowCount_) * other.columns_.size();
    cells_.assign(other.cells_.begin(), other.cells_.begin() + std::ptrdiff_t(cellCount));
    // This row set's old chunks are freed, not kept as spare. The chunks are copied in the same
    // order, so each cell's chunk index and byte offset stay valid; only the used bytes are
    // copied.
    chunks_.clear();
    for (const Chunk& from : other.chunks_) {
        Chunk copy{std::make_unique_for_overwrite<char[]>(from.capacity), from.capacity, from.used};
        std::memcpy(copy.data.get(), from.data.get(), from.used);
        chunks_.push_back(std::move(copy));
    }
    bigTexts_ = other.bigTexts_;
    rowCount_ = other.rowCount_;
    editing_ = false;
    // The filter settings stay this row set's own, and the copied rows are filtered by them.
    if (filtered_)
        rebuildVisible();
    moveToFirstVisible();
    endChange();
}

RowSet::NewRowTexts::NewRowTexts(RowSet& rows) : rows_(rows)
{
    // An integer column gets limit 0. A text column gets its size, or kChunkSize when it has no
    // limit, capped at kChunkSize/4, the length above which storeText puts a text in bigTexts_.
    for (const Column& column : rows.columns_) {
        std::size_t limit = 0;
        if (column.type == ColumnType::Text)
            limit = std::min<std::size_t>(column.sizeBytes > 0 ? std::size_t(column.sizeBytes) : kChunkSize,
                                          kChunkSize / 4);
        inlineLimit_.push_back(limit);
    }
    resume();
}

int RowSet::NewRowTexts::keep(int column, std::string_view utf8)
{
    const Column& col = rows_.columns_[std::size_t(column)];
    // -1 tells the caller to store the value through setText instead.
    if (col.type != ColumnType::Text || (col.whole && col.sizeBytes > 0 && utf8.size() > std::size_t(col.sizeBytes)))
        return -1;   // setText decides (a text too long for a column kept whole is refused there)
    if (col.sizeBytes > 0)
        utf8 = cutToWholeCharacters(utf8, std::size_t(col.sizeBytes));
    // Empty texts, and texts longer than the room left in the current chunk, also go through
    // setText.
    if (utf8.empty() || utf8.size() > room_)
        return -1;
    kept_.push_back(storeInline(utf8));
    return int(kept_.size() - 1);
}

void RowSet::NewRowTexts::flush()
{
    if (write_) {
        Chunk& chunk = rows_.chunks_[chunk_];
        // Writes back how much of the chunk is filled. The chunk's used count is out of date until
        // this runs, so it must come before anything else stores text into the row set.
        chunk.used = chunk.capacity - std::uint32_t(room_);
    }
}

void RowSet::NewRowTexts::resume()
{
    if (rows_.chunks_.empty()) {
        write_ = nullptr;
        room_ = 0;   // the first text goes through setText, which makes the first block
        return;
    }
    // Takes up the last chunk again, from its used count; setText may have added a new chunk in
    // between.
    chunk_ = rows_.chunks_.size() - 1;
    Chunk& chunk = rows_.chunks_[chunk_];
    write_ = chunk.data.get() + chunk.used;
    offset_ = (std::uint32_t(rows_.chunks_.size() - 1) << kChunkBits) | chunk.used;
    room_ = chunk.capacity - chunk.used;
}

void RowSet::takeRowsFrom(RowSet& other)
{
    if (&other == this)
        return;
    // Both row sets need the same number of columns, and neither may have a row being built.
    if (other.columns_.size() != columns_.size() || other.editing_ || editing_)
        throw std::invalid_argument("the rows do not fit this row set");
    beginChange();
    other.beginChange();
    // After the swaps, this row set holds other's rows and other holds the replaced ones.
    cells_.swap(other.cells_);
    chunks_.swap(other.chunks_);
    bigTexts_.swap(other.bigTexts_);
    std::swap(rowCount_, other.rowCount_);
    other.cells_.clear();
    // The memory of the rows replaced is kept for the next staging copy, up to what these
    // rows hold: a next load of the same size needs no more.
    if (other.cells_.capacity() > spareCells_.capacity() && other.cells_.capacity() <= cells_.capacity())
        spareCells_.swap(other.cells_);
    std::vector<Cell>().swap(other.cells_);
    // Spare cells larger than the rows now held are freed.
    if (spareCells_.capacity() > cells_.capacity())
        std::vector<Cell>().swap(spareCells_);
    keepAsSpare(other.chunks_);
    std::size_t held = 0;
    for (const Chunk& chunk : chunks_)
        held += chunk.capacity;
    // Spare chunks are trimmed to the bytes the current rows hold: with three full chunks held, at
    // most three spares remain.
    while (spareChunks_.size() * kChunkSize > held)
        spareChunks_.pop_back();
    releaseSpareLater();
    other.bigTexts_.clear();
    other.visible_.clear();
    other.rowCount_ = 0;
    other.current_ = -1;
    other.eof_ = true;
    if (filtered_)
        rebuildVisible();
    // The last row is current, as after appending the rows one by one.
    current_ = visibleCount() > 0 ? visibleRow(visibleCount() - 1) : -1;
    eof_ = current_ < 0;
    // other is announced before this row set.
    other.endChange();
    endChange();
}

void RowSet::takeSpareMemoryFrom(RowSet& other)
{
    if (&other == this)
        return;
    // All of other's spare chunks move here. Its spare cells move only when this row set has no
    // rows and they are larger than what it holds.
    for (Chunk& chunk : other.spareChunks_)
        spareChunks_.push_back(std::move(chunk));
    other.spareChunks_.clear();
    if (cells_.empty() && other.spareCells_.capacity() > cells_.capacity())
        cells_.swap(other.spareCells_);
    // An empty row set's cell memory is spare too (a staging copy that took it itself).
    if (cells_.empty() && other.rowCount_ == 0 && !other.editing_ && other.cells_.capacity() > cells_.capacity()) {
        cells_.swap(other.cells_);
        // Only the capacity is taken; clear leaves no cells.
        cells_.clear();
    }
}

std::size_t RowSet::allocatedBytes() const
{
    // Counts capacity, not use: a chunk counts in full however little of it is filled.
    std::size_t bytes = cells_.capacity() * sizeof(Cell) + visible_.capacity() * sizeof(int);
    for (const Chunk& chunk : chunks_)
        bytes += chunk.capacity;
    // Every spare chunk is full size, since keepAsSpare keeps no other kind.
    bytes += spareChunks_.size() * std::size_t(kChunkSize);
    bytes += spareCells_.capacity() * sizeof(Cell);
    for (const std::string& big : bigTexts_)
        bytes += big.capacity() + 1;
    return bytes;
}
