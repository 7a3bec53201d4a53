#pragma once

#include "report/Document.h"
#include "report/Layout.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace report {

// The rows a report prints, by field name. Field names are matched without regard to case.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // Index of the field, or -1 when there is no such field.
    virtual int fieldIndex(const QString& name) const = 0;
    virtual QString text(int row, int field) const = 0;
};

// A small in-memory table: the fields and rows given in order.
class TableRows : public RowSource {
public:
    TableRows() = default;
    explicit TableRows(QStringList fields) : fields_(std::move(fields)) {}
    TableRows(QStringList fields, std::vector<QStringList> rows)
        : fields_(std::move(fields)), rows_(std::move(rows)) {}

    void append(QStringList row) { rows_.push_back(std::move(row)); }

    int rowCount() const override { return int(rows_.size()); }
    int fieldIndex(const QString& name) const override;
    QString text(int row, int field) const override;

private:
    QStringList fields_;
    std::vector<QStringList> rows_;
};

// What a before-print hook knows about the moment it runs.
struct PrintContext {
    const RowSource& rows;
    int row;              // current row (clamped to the last row after the end); -1 with no rows
    int detailCount;      // detail rows already printed in the enclosing group
    int page;             // 1-based page number
    // Text of a field of the current row ("" without rows or field).
    QString field(const QString& name) const;
};

// A hook receives the text about to be printed and may replace it.
using BeforePrint = std::function<void(QString& text, const PrintContext& context)>;

struct Hooks {
    QHash<QString, BeforePrint> beforePrint;     // by element name
    QDateTime printedAt = QDateTime::currentDateTime();

    Hooks& on(const QString& elementName, BeforePrint hook) {
        beforePrint.insert(elementName, std::move(hook));
        return *this;
    }
};

// Lays the rows out into pages. A band that does not fit in what is left of the page moves
// to the next page; a band taller than a whole page is cut at the page's body bottom.
// Needs a QGuiApplication (texts are measured with the fonts of the system).
Document Paginate(const Layout& layout, const RowSource& rows, const Hooks& hooks = {});

}  // namespace report
