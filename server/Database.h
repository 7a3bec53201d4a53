// A thin layer over SQLite: one connection, cached prepared statements, and
// write transactions that take the write lock at once (BEGIN IMMEDIATE).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database;

// One prepared statement of the connection's cache and whether a Statement
// handle holds it right now.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    bool busy = false;
};

// A prepared statement borrowed from the connection's cache. While the handle
// lives nobody else gets the same statement: a second user of the same SQL text
// (a nested call, or a loop that prepares it again) gets a statement of its own.
// It is reset, its bindings cleared and it is given back to the cache when the
// handle goes out of scope.
class Statement {
public:
    Statement(Database& db, CachedStatement& entry);
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bindNull(int index);

    // Advances to the next row; false when there are no more rows.
    bool step();
    // Runs a statement that returns no rows, then makes it ready for new bindings.
    void run();
    void reset();

    std::string text(int column) const;
    // The column's text without a copy; valid until the next step or reset.
    std::string_view view(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    Database* db_;
    CachedStatement* entry_;
    sqlite3_stmt* stmt_;
};

class Database {
public:
    // Opens (creating if needed) the file and applies the per-connection settings.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement query(std::string_view sql);
    // Runs one or more statements without parameters (schema work only).
    void exec(std::string_view sql);

    std::int64_t lastInsertId() const;
    int changes() const;

    sqlite3* handle() { return db_; }
    [[noreturn]] void fail(const char* what) const;

private:
    sqlite3* db_ = nullptr;
    // Every statement prepared for one SQL text; more than one only when the
    // text was in use by several handles at once. Entries never move, so a
    // handle may point at its own.
    std::unordered_map<std::string, std::vector<std::unique_ptr<CachedStatement>>> cache_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// Reads one text value of the first row, or nothing when there is no row.
std::optional<std::string> queryText(Database& db, std::string_view sql, std::string_view param);

} // namespace server
