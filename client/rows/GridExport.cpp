#include "rows/GridExport.h"

#include "rows/DataGrid.h"
#include "rows/RowSet.h"
#include "rows/RowSetModel.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// How many rows go by between two reports to the progress callback.
constexpr int kProgressRows = 512;
// A sheet's last row is 1,048,576; the first holds the titles.
constexpr int kMostSheetRows = 1048575;

std::filesystem::path fileSystemPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString writeFailedText(const QString& path)
{
    return u"No se pudo escribir el archivo «%1». Revise que quede espacio libre en el disco."_s
        .arg(QDir::toNativeSeparators(path));
}

// The file being written: a new file beside the chosen one, which takes its place when
// commit() is called. Until then the chosen file is not touched; without commit() the new
// file is removed again.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path) : path_(QFileInfo(path).absoluteFilePath())
    {
        const QFileInfo target(path_);
        QTemporaryFile temp(target.absoluteDir().filePath(u"."_s + target.fileName() + u".XXXXXX"_s));
        temp.setAutoRemove(false);
        if (!temp.open())
            throw ExportError(u"No se puede guardar en la carpeta «%1»: la carpeta no existe o no tiene "
                              u"permiso para escribir en ella. Elija otra carpeta."_s
                                  .arg(QDir::toNativeSeparators(target.absolutePath()))
                                  .toStdString());
        temp_ = temp.fileName();
        temp.close();
        // A replaced file keeps its permissions; a new one is readable by others, as a file
        // saved by any program (a temporary file is only the owner's).
        temp.setPermissions(target.exists() ? QFile::permissions(path_)
                                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                  | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    }
    ~ReplacingFile()
    {
        if (!committed_)
            QFile::remove(temp_);
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const QString& tempPath() const { return temp_; }
    const QString& path() const { return path_; }

    void commit()
    {
        // One rename, which replaces an existing file at once (on Windows as well).
        std::error_code error;
        std::filesystem::rename(fileSystemPath(temp_), fileSystemPath(path_), error);
        if (error)
            throw ExportError(u"No se pudo reemplazar el archivo «%1»: puede estar abierto en otro programa o "
                              u"protegido contra escritura."_s
                                  .arg(QDir::toNativeSeparators(path_))
                                  .toStdString());
        committed_ = true;
    }

private:
    QString path_;
    QString temp_;
    bool committed_ = false;
};

std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// n digits at pos, or -1.
int digitsAt(std::string_view text, std::size_t pos, std::size_t n)
{
    int value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct DateValue {
    double serial;    // days since the sheet's day 0 (1899-12-30), the time as a fraction
    bool hasTime;
};

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm:ss.zzz", as the
// service writes dates; from 1900-03-01 on, where the sheets' day count is regular.
std::optional<DateValue> parseDate(std::string_view text)
{
    const std::size_t n = text.size();
    if (n != 10 && n != 16 && n != 19 && n != 23)
        return std::nullopt;
    if (text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    static const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
    static const QDate firstRegular(1900, 3, 1);
    if (!date.isValid() || date < firstRegular)
        return std::nullopt;
    double serial = double(date.toJulianDay() - dayZero);
    if (n == 10)
        return DateValue{serial, false};
    if (text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
    int second = 0, milli = 0;
    if (n >= 19) {
        if (text[16] != ':' || (second = digitsAt(text, 17, 2)) < 0)
            return std::nullopt;
    }
    if (n == 23) {
        if (text[19] != '.' || (milli = digitsAt(text, 20, 3)) < 0)
            return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second > 59)
        return std::nullopt;
    serial += (hour * 3600.0 + minute * 60.0 + second + milli / 1000.0) / 86400.0;
    return DateValue{serial, true};
}

// What the cells of one column hold, decided once for the whole column.
enum class Cells { Text, Integer, Hundredths, Dates, DateTimes };

Cells columnCells(const RowSet& rows, const ExportColumn& column)
{
    if (column.hundredths)
        return Cells::Hundredths;
    if (rows.columnType(column.field) == RowSet::ColumnType::Integer)
        return Cells::Integer;
    // A column of dates: at least one value, and every value a date.
    bool any = false, time = false;
    for (int shown = 0; shown < rows.visibleCount(); ++shown) {
        const std::string_view text = rows.utf8(rows.visibleRow(shown), column.field);
        if (text.empty())
            continue;
        const std::optional<DateValue> date = parseDate(text);
        if (!date)
            return Cells::Text;
        any = true;
        time = time || date->hasTime;
    }
    return !any ? Cells::Text : time ? Cells::DateTimes : Cells::Dates;
}

void checkColumns(const RowSet& rows, const std::vector<ExportColumn>& columns)
{
    for (const ExportColumn& column : columns)
        if (column.field < 0 || column.field >= rows.columnCount())
            throw std::invalid_argument("An export column names no column of the row set");
}

// The workbook being written; freed without writing anything when not closed.
class Workbook {
public:
    explicit Workbook(const QString& path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        const QByteArray name = QFile::encodeName(path);
        book_ = workbook_new_opt(name.constData(), &options);
        if (!book_)
            throw ExportError(writeFailedText(path).toStdString());
    }
    ~Workbook()
    {
        if (book_)
            lxw_workbook_free(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }
    bool close()
    {
        lxw_workbook* book = book_;
        book_ = nullptr;
        return workbook_close(book) == LXW_NO_ERROR;
    }

private:
    lxw_workbook* book_ = nullptr;
};

std::uint32_t le(const char* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(p[i]);
    return value;
}

// Whether one XML part, as inflated, is whole: it ends with the closing tag of its root
// element (or its root element closes itself).
class XmlEnding {
public:
    void feed(const char* data, std::size_t size)
    {
        if (head_.size() < 512)
            head_.append(data, std::min(size, 512 - head_.size()));
        tail_.append(data, size);
        if (tail_.size() > 512)
            tail_.erase(0, tail_.size() - 256);
    }
    bool whole() const
    {
        std::size_t start = head_.find('<');
        if (start != std::string::npos && head_.compare(start, 2, "<?") == 0)
            start = head_.find('<', head_.find("?>", start));
        if (start == std::string::npos)
            return false;
        const std::size_t nameEnd = head_.find_first_of(" \t\r\n/>", start + 1);
        if (nameEnd == std::string::npos)
            return false;
        const std::string name = head_.substr(start + 1, nameEnd - start - 1);
        std::string_view tail(tail_);
        while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' '))
            tail.remove_suffix(1);
        const std::string closing = "</" + name + ">";
        if (tail.size() >= closing.size() && tail.substr(tail.size() - closing.size()) == closing)
            return true;
        // A root element that closes itself is the whole part.
        return tail.size() >= 2 && tail.substr(tail.size() - 2) == "/>" && head_.find('<', start + 1) == std::string::npos;
    }

private:
    std::string head_;
    std::string tail_;
};

// The spreadsheet library writes each part of the workbook to a temporary file before it
// packs it, and does not notice when the disk or a size limit cuts that file short: it then
// packs the cut part and reports success. So the packed workbook is read back, and every
// XML part must inflate whole and end with its root's closing tag.
bool workbookIsWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray zip = file.readAll();
    constexpr int kEndSize = 22;   // the end record, without a comment (the library writes none)
    if (zip.size() < kEndSize)
        return false;
    const char* end = zip.constData() + zip.size() - kEndSize;
    if (le(end, 4) != 0x06054b50u)
        return false;
    const std::uint32_t entries = le(end + 10, 2), directorySize = le(end + 12, 4), directory = le(end + 16, 4);
    if (qsizetype(directory) + qsizetype(directorySize) > zip.size() - kEndSize)
        return false;
    const char* entry = zip.constData() + directory;
    const char* entriesEnd = entry + directorySize;
    std::vector<char> out(1 << 16);
    for (std::uint32_t e = 0; e < entries; ++e) {
        if (entriesEnd - entry < 46 || le(entry, 4) != 0x02014b50u)
            return false;
        const std::uint32_t method = le(entry + 10, 2), packed = le(entry + 20, 4), size = le(entry + 24, 4);
        const std::uint32_t nameLength = le(entry + 28, 2);
        const std::uint32_t skip = nameLength + le(entry + 30, 2) + le(entry + 32, 2);
        const std::uint32_t local = le(entry + 42, 4);
        if (entriesEnd - entry < 46 + qsizetype(skip))
            return false;
        const std::string_view name(entry + 46, nameLength);
        entry += 46 + skip;
        if (qsizetype(local) + 30 > zip.size() || le(zip.constData() + local, 4) != 0x04034b50u)
            return false;
        const qsizetype data = qsizetype(local) + 30 + le(zip.constData() + local + 26, 2) + le(zip.constData() + local + 28, 2);
        if (data + qsizetype(packed) > zip.size() || method != 8)
            return false;
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return false;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
        stream.avail_in = packed;
        XmlEnding ending;
        int status = Z_OK;
        while (status == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            ending.feed(out.data(), out.size() - stream.avail_out);
        }
        const bool inflated = status == Z_STREAM_END && stream.total_out == size;
        inflateEnd(&stream);
        const bool xml = name.size() > 4 && (name.substr(name.size() - 4) == ".xml" || name.substr(name.size() - 5) == ".rels");
        if (!inflated || (xml && !ending.whole()))
            return false;
    }
    return true;
}

void appendCsvField(std::string& out, std::string_view text, char separator)
{
    bool quote = false;
    for (const char c : text)
        if (c == separator || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (const char c : text) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// Whether a spreadsheet program would take the text for a formula when it opens the file: it
// starts with "=", "+", "-", "@", a tab or a carriage return, and is not a plain number
// ("-25", "+3.5"), which it reads as the number it is. Texts come from other people (names,
// the user names of refused logins in the audit trail), and a formula in a list could run a
// command or send the sheet's data away on the machine of whoever opens it.
bool readAsFormula(std::string_view text)
{
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos)
        return false;
    if (text.front() != '+' && text.front() != '-')
        return true;
    std::size_t i = 1, digits = 0, marks = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if ((c == '.' || c == ',') && digits > 0 && marks == 0 && i + 1 < text.size())
            ++marks;
        else
            return true;
    }
    return digits == 0;
}

// Whole hundredths as bolivianos: the sign, the whole part, the decimal mark, two digits.
void appendAmount(std::string& out, std::int64_t hundredths, const std::string& decimalMark)
{
    std::uint64_t magnitude = hundredths < 0 ? 0 - std::uint64_t(hundredths) : std::uint64_t(hundredths);
    if (hundredths < 0)
        out.push_back('-');
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 100).ptr;
    out.append(digits, std::size_t(end - digits));
    out.append(decimalMark);
    const unsigned cents = unsigned(magnitude % 100);
    out.push_back(char('0' + cents / 10));
    out.push_back(char('0' + cents % 10));
}

} // namespace

std::vector<ExportColumn> exportColumns(const DataGrid& grid)
{
    std::vector<ExportColumn> columns;
    const RowSetModel* model = grid.rowSetModel();
    const QHeaderView* header = grid.horizontalHeader();
    for (int shown = 0; shown < header->count(); ++shown) {
        const int column = header->logicalIndex(shown);
        if (column < 0 || column >= model->columnCount() || grid.isColumnHidden(column)
            || grid.columnWidth(column) <= 0 || model->isActionColumn(column))
            continue;
        const GridColumn& gridColumn = model->gridColumn(column);
        columns.push_back({model->dataColumn(column), gridColumn.title, grid.columnWidth(column), gridColumn.hundredths});
    }
    return columns;
}

QChar csvSeparator(const QLocale& locale)
{
    return locale.decimalPoint() == u","_s ? u';' : u',';
}

ExportOutcome writeXlsx(const RowSet& rows, const std::vector<ExportColumn>& columns, const QString& path,
                        const ExportProgress& progress)
{
    checkColumns(rows, columns);
    const int rowCount = rows.visibleCount();
    if (rowCount > kMostSheetRows)
        throw ExportError(u"La lista tiene %1 filas; una hoja de cálculo admite %2."_s.arg(rowCount).arg(kMostSheetRows)
                              .toStdString());
    ReplacingFile file(path);
    Workbook book(file.tempPath());
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), "Hoja1");
    lxw_format* titleFormat = workbook_add_format(book.get());
    format_set_bold(titleFormat);
    lxw_format* amountFormat = workbook_add_format(book.get());
    format_set_num_format(amountFormat, "#,##0.00");
    lxw_format* dateFormat = workbook_add_format(book.get());
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format* dateTimeFormat = workbook_add_format(book.get());
    format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");

    std::vector<Cells> cells;
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto col = lxw_col_t(c);
        cells.push_back(columnCells(rows, columns[c]));
        worksheet_set_column_pixels(sheet, col, col, std::uint32_t(std::max(columns[c].widthPixels, 1)), nullptr);
        text = columns[c].title.toStdString();
        worksheet_write_string(sheet, 0, col, text.c_str(), titleFormat);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    bool written = true;
    for (int shown = 0; shown < rowCount && written; ++shown) {
        if (progress && shown > 0 && shown % kProgressRows == 0 && !progress(shown))
            return ExportOutcome::Cancelled;
        const int row = rows.visibleRow(shown);
        const auto sheetRow = lxw_row_t(shown + 1);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string_view value = rows.utf8(row, columns[c].field);
            if (value.empty())
                continue;
            const auto col = lxw_col_t(c);
            lxw_error error = LXW_NO_ERROR;
            std::optional<std::int64_t> number;
            std::optional<DateValue> date;
            switch (cells[c]) {
            case Cells::Hundredths:
                if ((number = wholeNumber(value)))
                    error = worksheet_write_number(sheet, sheetRow, col, double(*number) / 100.0, amountFormat);
                break;
            case Cells::Integer:
                if ((number = wholeNumber(value)))
                    error = worksheet_write_number(sheet, sheetRow, col, double(*number), nullptr);
                break;
            case Cells::Dates:
            case Cells::DateTimes:
                if ((date = parseDate(value)))
                    error = worksheet_write_number(sheet, sheetRow, col, date->serial,
                                                   cells[c] == Cells::Dates ? dateFormat : dateTimeFormat);
                break;
            case Cells::Text:
                break;
            }
            if (!number && !date) {
                text.assign(value);
                error = worksheet_write_string(sheet, sheetRow, col, text.c_str(), nullptr);
            }
            written = written && error == LXW_NO_ERROR;
        }
    }
    if (progress && !progress(rowCount))
        return ExportOutcome::Cancelled;
    if (!written || !book.close() || !workbookIsWhole(file.tempPath()))
        throw ExportError(writeFailedText(file.path()).toStdString());
    file.commit();
    return ExportOutcome::Written;
}

ExportOutcome writeCsv(const RowSet& rows, const std::vector<ExportColumn>& columns, const QString& path,
                       const QLocale& locale, const ExportProgress& progress)
{
    checkColumns(rows, columns);
    ReplacingFile file(path);
    QFile out(file.tempPath());
    // Unbuffered: every write that the disk cuts short is seen here, in large pieces.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw ExportError(writeFailedText(file.path()).toStdString());
    const char separator = char(csvSeparator(locale).unicode());
    const std::string decimalMark = locale.decimalPoint().toStdString();
    constexpr std::size_t kPiece = 1 << 20;
    std::string buffer;
    buffer.reserve(kPiece + 4096);
    auto flush = [&] {
        if (!buffer.empty() && out.write(buffer.data(), qint64(buffer.size())) != qint64(buffer.size()))
            throw ExportError(writeFailedText(file.path()).toStdString());
        buffer.clear();
    };

    buffer.append("\xEF\xBB\xBF");
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            buffer.push_back(separator);
        appendCsvField(buffer, columns[c].title.toStdString(), separator);
    }
    buffer.append("\r\n");
    const int rowCount = rows.visibleCount();
    for (int shown = 0; shown < rowCount; ++shown) {
        if (progress && shown > 0 && shown % kProgressRows == 0 && !progress(shown))
            return ExportOutcome::Cancelled;
        const int row = rows.visibleRow(shown);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                buffer.push_back(separator);
            const std::string_view value = rows.utf8(row, columns[c].field);
            const std::optional<std::int64_t> amount =
                columns[c].hundredths ? wholeNumber(value) : std::nullopt;
            if (amount)
                appendAmount(buffer, *amount, decimalMark);
            else if (readAsFormula(value))
                appendCsvField(buffer, "'" + std::string(value), separator);   // shown as the text
            else
                appendCsvField(buffer, value, separator);
        }
        buffer.append("\r\n");
        if (buffer.size() >= kPiece)
            flush();
    }
    if (progress && !progress(rowCount))
        return ExportOutcome::Cancelled;
    flush();
    out.close();
    file.commit();
    return ExportOutcome::Written;
}
