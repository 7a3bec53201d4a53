#pragma once

#include "rows/LoadError.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Strict decimal: an optional sign and at least one digit, nothing else, within 64 bits.
// What an integer column accepts.
std::optional<qint64> parseStrictDecimal(std::string_view utf8);

// An in-memory table bound to one grid: declared columns (text with a maximum size in bytes
// of its UTF-8 text, or integer), rows in insertion order, one current row, an optional
// filter predicate. Column names are matched without regard to case.
//
// Cell texts are kept as UTF-8 in one arena per row set (8 bytes of bookkeeping per cell);
// views convert to QString when they paint.
//
// Row indexes are absolute (0 .. rowCount()-1, insertion order). With the filter on, the
// visible rows are a subset; first()/next() and the model walk the visible rows only.
//
// Notification: every change is announced with aboutToReset() and reset(), except an edit of
// one posted row in place (rowChanged) and a move of the current row (currentRowChanged).
// Inside a Batch the whole group of changes is one aboutToReset()/reset() pair.
class RowSet : public QObject {
    Q_OBJECT
public:
    enum class ColumnType { Text, Integer };
    using Predicate = std::function<bool(const RowSet& rows, int row)>;

    explicit RowSet(QObject* parent = nullptr);
    ~RowSet() override;

    // Columns. Each returns the new column's index. A text column of size 0 has no limit.
    int addTextColumn(const QString& name, int sizeBytes);
    int addIntegerColumn(const QString& name);
    // A text column as a table of columns writes it: its name and its size in bytes.
    struct TextColumn {
        QStringView name;
        int sizeBytes;
    };
    // Adds text columns in the table's order.
    void addTextColumns(std::span<const TextColumn> columns);
    void addTextColumns(std::initializer_list<TextColumn> columns)
    {
        addTextColumns(std::span<const TextColumn>(columns.begin(), columns.size()));
    }
    // Adds the other row set's columns, with their names, types and sizes (a staging copy).
    void addColumnsOf(const RowSet& other);
    // Marks text columns whose values are kept whole: codes, identifiers, cheque and account
    // numbers, amounts. Such a column refuses a longer text with LoadError instead of cutting
    // it, because a cut code names another thing. An unknown name throws std::invalid_argument.
    void keepWhole(std::initializer_list<QStringView> names);
    bool keepsWhole(int column) const { return columns_[size_t(column)].whole; }
    int columnCount() const { return int(columns_.size()); }
    QString columnName(int column) const { return columns_[size_t(column)].name; }
    ColumnType columnType(int column) const { return columns_[size_t(column)].type; }
    int columnSize(int column) const { return columns_[size_t(column)].sizeBytes; }
    // -1 when there is no such column (case-insensitive lookup).
    int columnIndex(QStringView name) const;

    // Rows.
    // Removes every row, keeps the columns. The text memory of the rows removed is kept as
    // spare memory for the rows that follow (a reload fills the pages it already has), and
    // given back after a while when no rows take it.
    void clear();
    // Room for that many rows (a loader that knows its count); a row set without rows also
    // gives back the cell memory it holds beyond that.
    void reserveRows(int rows);
    // Gives back the spare memory: what clear() and takeRowsFrom keep and the rows since have
    // not taken (a loader calls it when its rows are in, so a shorter list holds no more
    // memory than it needs).
    void releaseSpareMemory();
    // Room for about that many bytes of text when the row set holds none yet (a loader that
    // knows its answer's size), so that the first texts do not outgrow small blocks.
    void reserveText(std::size_t bytes);
    // starts a new empty row at the end and makes it current
    void append()
    {
        // The common case of a loader inside a batch, inline: room reserved, nothing to post.
        if (!editing_ && cells_.capacity() - cells_.size() >= columns_.size()) {
            cells_.resize(cells_.size() + columns_.size());   // null cells
            editing_ = true;
            current_ = rowCount_;
            eof_ = false;
            return;
        }
        appendRow();
    }
    // commits the row started by append()
    void post()
    {
        // Inside an announced batch, with no filter, posting is counting the row.
        if (editing_ && batchAnnounced_ && !filtered_) {
            ++rowCount_;
            editing_ = false;
            return;
        }
        postRow();
    }
    void cancel();                // drops the row started by append()
    bool isEditing() const { return editing_; }

    // Sets a column of the current row (the row being built, or a posted row edited in place).
    // A text column keeps the longest prefix of whole UTF-8 characters that fits its size
    // (a column kept whole throws LoadError for a longer text instead);
    // an integer column takes an empty text as null and a decimal text as its value, and
    // throws LoadError for any other text. An unknown column name throws std::invalid_argument.
    void setText(int column, std::string_view utf8);
    void setText(int column, const QString& text);
    void setText(QStringView columnName, std::string_view utf8);
    void setText(QStringView columnName, const QString& text);
    void setNull(int column);
    // Throws the LoadError that setText would throw for this text in this column, and stores
    // nothing: a loader that must know a whole answer converts before it changes any row.
    void checkText(int column, std::string_view utf8) const;
    // setText for the rows a loader appends, when it fills many: between texts the arena's
    // write position stays here rather than in the row set, and a text that fits its column
    // and the arena's current block is stored inline. Anything else goes through setText;
    // the result is the same. Use it between append() and post(), with begin() after each
    // append(), and let it go before the row set is used otherwise.
    class NewRowTexts;

    // Walking the visible rows.
    void first();
    void next();
    bool eof() const { return eof_; }
    bool isEmpty() const { return visibleCount() == 0; }

    int rowCount() const { return rowCount_; }   // every posted row, filter or not
    int currentRow() const { return current_; }  // absolute index, -1 when none
    void setCurrentRow(int row);

    // Reading. A null cell reads as the empty text; rows and columns out of range read as null.
    // text(columnName) reads the current row and throws std::invalid_argument for an unknown name.
    QString text(QStringView columnName) const;
    QString text(int row, int column) const;
    std::string_view utf8(int row, int column) const
    {
        // Inline: exports and filters read every cell.
        if (!validRow(row) || column < 0 || column >= columnCount())
            return {};
        const Cell& c = cell(row, column);
        if (c.length == kNull)
            return {};
        if (c.length == kBig)
            return bigTexts_[c.offset];
        if (c.length == 0)
            return std::string_view("", 0);
        return {chunks_[c.offset >> kChunkBits].data.get() + (c.offset & (kChunkSize - 1)), c.length};
    }
    bool isNull(int row, int column) const;
    std::optional<qint64> integer(int row, int column) const;

    // Filter. Switching it on evaluates the predicate over every row; rows posted while it is
    // on are evaluated as they are posted. Switching it on or off moves to the first visible row.
    void setFilter(Predicate predicate);
    void setFiltered(bool on);
    bool isFiltered() const { return filtered_; }
    void refilter();

    // The case-insensitive filter option. The predicate is the caller's own test and decides
    // for itself whether to honour it: a predicate that tests with contains() below does, one
    // that compares texts itself does not. Changing the option while the filter is on
    // re-evaluates every row, as switching the filter on does.
    void setFilterCaseInsensitive(bool on);
    bool isFilterCaseInsensitive() const { return caseInsensitive_; }
    // Whether the cell's text contains the needle as a contiguous substring, letter case
    // ignored when the case-insensitive filter option is on. An empty needle is in every text.
    bool contains(int row, int column, QStringView needle) const;

    int visibleCount() const { return filtered_ ? int(visible_.size()) : rowCount_; }
    int visibleRow(int visibleIndex) const
    { return filtered_ ? visible_[size_t(visibleIndex)] : visibleIndex; }
    int visibleIndexOf(int row) const;            // -1 when hidden or absent

    // Takes over the other row set's columns and all its rows (filter or not).
    void copyFrom(const RowSet& other);
    // Replaces every row with the other row set's posted rows, moved without copying; the
    // other is left empty. The columns stay as they are: the other's must match them in number
    // and order, and its cells must already hold what these columns keep (texts cut to their
    // size, integers as decimal texts), as a staging copy declared from this one's does.
    // The last visible row becomes current, as after appending the rows one by one. The memory
    // of the rows replaced is kept as spare memory, up to what the new rows hold (what a next
    // load of the same size needs), and given back after a while when no load takes it.
    // Throws std::invalid_argument when the column counts differ or either row set is editing.
    void takeRowsFrom(RowSet& other);
    // Takes the other row set's spare memory for texts and cells (what clear() and takeRowsFrom
    // keep for the next rows, and the cell memory of a row set without rows), so that a
    // staging copy fills memory already in use instead of fresh pages.
    void takeSpareMemoryFrom(RowSet& other);

    // Bytes allocated for cells and texts (for memory measurements).
    std::size_t allocatedBytes() const;

    // Groups changes into one aboutToReset()/reset() pair (a whole load is one reset).
    class Batch {
    public:
        explicit Batch(RowSet& rows);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    private:
        RowSet& rows_;
    };

    // memcpy for short texts, inline, for the row set and for writers that copy many cells out:
    // a call to memcpy for each cell costs more than the copy. Overlapping head and tail
    // words, never a byte outside either range.
    static void copyShort(char* to, const char* from, std::size_t length)
    {
        if (length >= 16 && length <= 32)
            copyHeadAndTail<16>(to, from, length);
        else if (length >= 8 && length < 16)
            copyHeadAndTail<8>(to, from, length);
        else if (length >= 4 && length < 8)
            copyHeadAndTail<4>(to, from, length);
        else if (length < 4)
            for (std::size_t i = 0; i < length; ++i)
                to[i] = from[i];
        else
            std::memcpy(to, from, length);
    }
private:
    // Copies N <= length <= 2N bytes as the first N and the last N.
    template <std::size_t N>
    static void copyHeadAndTail(char* to, const char* from, std::size_t length)
    {
        char head[N], tail[N];
        std::memcpy(head, from, N);
        std::memcpy(tail, from + length - N, N);
        std::memcpy(to, head, N);
        std::memcpy(to + length - N, tail, N);
    }

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    struct Column {
        QString name;
        ColumnType type;
        int sizeBytes;
        bool whole = false;   // a longer text is refused, not cut
    };
    static constexpr std::uint32_t kNull = 0xFFFFFFFFu;
    // A cell is an offset into the arena and a length; kNull marks a null cell (a new cell is
    // null). Long texts live in bigTexts_ (the length is kBig, the offset indexes bigTexts_).
    struct Cell {
        std::uint32_t offset = kNull;
        std::uint32_t length = kNull;
    };
    static constexpr std::uint32_t kBig = 0x80000000u;
    static constexpr int kChunkBits = 20;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    void timerEvent(QTimerEvent* event) override;
    void releaseSpareLater();
    void appendRow();
    void postRow();
    Cell& cell(int row, int column) { return cells_[size_t(row) * columns_.size() + size_t(column)]; }
    const Cell& cell(int row, int column) const
    { return cells_[size_t(row) * columns_.size() + size_t(column)]; }
    int requireColumn(QStringView name) const;
    void storeText(int row, int column, std::string_view utf8);
    // What a column keeps of a text: nullopt for null, or throws LoadError (see setText).
    static std::optional<std::string_view> keptText(const Column& column, std::string_view utf8,
                                                    char (&integerText)[24]);
    void beginChange();
    void endChange();
    void notifyCurrent();
    bool accepts(int row) const { return !predicate_ || predicate_(*this, row); }
    bool validRow(int row) const { return row >= 0 && row < rowCount_ + (editing_ ? 1 : 0); }
    void rebuildVisible();
    void moveToFirstVisible();

    std::vector<Column> columns_;
    QHash<QString, int> columnByFoldedName_;
    std::vector<Cell> cells_;                       // rowCount_ (+1 while editing) rows
    // The text arena: texts are appended to the last chunk; a cell's offset is
    // chunk index << kChunkBits | position in the chunk.
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::uint32_t capacity;
        std::uint32_t used;
    };
    std::vector<Chunk> chunks_;
    void keepAsSpare(std::vector<Chunk>& chunks);   // empties chunks, keeping the full ones
    std::vector<Chunk> spareChunks_;                // full chunks kept by clear()
    std::vector<Cell> spareCells_;                  // cells kept by takeRowsFrom (empty)
    int spareTimer_ = 0;                            // gives the spare memory back when it fires
    std::vector<std::string> bigTexts_;
    int rowCount_ = 0;
    bool editing_ = false;
    int current_ = -1;
    bool eof_ = true;
    Predicate predicate_;
    bool filtered_ = false;
    bool caseInsensitive_ = false;
    std::vector<int> visible_;
    int batchDepth_ = 0;
    bool batchAnnounced_ = false;
    int lastNotifiedCurrent_ = -1;
};

class RowSet::NewRowTexts {
public:
    explicit NewRowTexts(RowSet& rows);
    ~NewRowTexts() { flush(); }
    NewRowTexts(const NewRowTexts&) = delete;
    NewRowTexts& operator=(const NewRowTexts&) = delete;

    void begin() { row_ = rows_.cells_.data() + std::size_t(rows_.rowCount_) * rows_.columns_.size(); }
    // readableEnd, when given, is where the memory the text stands in ends: a short text is
    // then copied as one block of fixed size, whatever its length (the bytes copied past it
    // land in the free part of the block and are overwritten by the next texts).
    void set(int column, std::string_view utf8, const char* readableEnd = nullptr)
    {
        const std::size_t length = utf8.size();
        if (length - 1 < inlineLimit_[std::size_t(column)] && length <= room_) {
            if (length <= kBlindCopy && room_ >= kBlindCopy && readableEnd
                && std::size_t(readableEnd - utf8.data()) >= kBlindCopy) {
                std::memcpy(write_, utf8.data(), kBlindCopy);
                row_[column] = advance(length);
            } else {
                row_[column] = storeInline(utf8);
            }
            return;
        }
        flush();
        rows_.setText(column, utf8);
        resume();
    }

    // A text kept once for many rows of one column (cut as the column cuts it), or -1 when
    // it cannot be shared that way; setKept gives the row being built that text.
    int keep(int column, std::string_view utf8);
    void setKept(int column, int kept) { row_[column] = kept_[std::size_t(kept)]; }
    // Gives the row being built, in `column`, the text it has in `from`: for a column that
    // keeps every text of `from` whole (an integer column beside another, a text column at
    // least as long as the other or without limit).
    void setSame(int column, int from) { row_[column] = row_[from]; }

private:
    static constexpr std::size_t kBlindCopy = 32;

    // Appends the text, which fits the room left, to the current block.
    Cell storeInline(std::string_view utf8)
    {
        copyShort(write_, utf8.data(), utf8.size());
        return advance(utf8.size());
    }
    // The cell of the text of that length just written at the write position.
    Cell advance(std::size_t length)
    {
        const Cell stored{offset_, std::uint32_t(length)};
        write_ += length;
        offset_ += std::uint32_t(length);
        room_ -= length;
        return stored;
    }
    void flush();
    void resume();

    RowSet& rows_;
    std::vector<Cell> kept_;
    std::vector<std::size_t> inlineLimit_;   // per column: the longest text kept inline
    std::size_t chunk_ = 0;                  // the arena's current block
    Cell* row_ = nullptr;
    char* write_ = nullptr;                  // the current block's next free byte
    std::uint32_t offset_ = 0;               // the cell offset of that byte
    std::size_t room_ = 0;                   // free bytes left in the block
};
