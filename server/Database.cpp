/*
 * Wraps SQLite: Database keeps one connection and a cache of prepared statements keyed by their
 * SQL text. query lends out a free cached statement or prepares a new one, and Statement marks its
 * entry busy for its lifetime, then resets and releases it on destruction. Every SQLite failure
 * becomes a DatabaseError through fail, and WriteTransaction issues BEGIN IMMEDIATE, COMMIT and
 * ROLLBACK through that same cache.
 */
#include "Database.h"

#include <sqlite3.h>

namespace server {

Statement::Statement(Database& db, CachedStatement& entry) : db_(&db), entry_(&entry), stmt_(entry.stmt)
{
    entry.busy = true;
}

// The moved-from handle gives up the entry, so only the new one resets and releases it; the old
// handle's destructor then does nothing.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), entry_(other.entry_), stmt_(other.stmt_)
{
    other.entry_ = nullptr;
    other.stmt_ = nullptr;
}

Statement::~Statement()
{
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        entry_->busy = false;
    }
}

Statement& Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end right after the call.
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        db_->fail("bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        db_->fail("bind");
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        db_->fail("bind");
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any result other than ROW or DONE throws; fail never returns, so no value is needed after
    // it.
    db_->fail("step");
}

void Statement::run()
{
    // A statement that does return rows has them stepped through and discarded.
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::text(int column) const
{
    return std::string(view(column));
}

std::string_view Statement::view(int column) const
{
    // sqlite3_column_bytes after sqlite3_column_text: the length of that very text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // A NULL column reads as an empty view.
    if (!p)
        return {};
    return std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::string& path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails, so its message is read before it
        // is closed; a null handle means none could be allocated.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A locked database is waited on for up to 10 s before a step fails with SQLITE_BUSY;
    // WriteTransaction's BEGIN IMMEDIATE relies on this wait.
    sqlite3_busy_timeout(db_, 10000);
    // Double-quoted strings are identifiers only: a typo can never turn into a string.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Reads of the database file go through a memory map instead of a read call
    // per page: a walk of a large list touches thousands of pages.
    exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL; PRAGMA mmap_size=268435456;");
}

Database::~Database()
{
    // Statements are finalized before the close, since sqlite3_close refuses a connection that
    // still has unfinalized statements.
    for (auto& [sql, entries] : cache_)
        for (auto& entry : entries)
            sqlite3_finalize(entry->stmt);
    sqlite3_close(db_);
}

Statement Database::query(std::string_view sql)
{
    std::string key(sql);
    // operator[] creates an empty list on the first use of a text.
    auto& entries = cache_[key];
    for (auto& entry : entries)
        if (!entry->busy)
            return Statement(*this, *entry);
    // Every statement of this text is in use (or there is none yet): prepare
    // another one, which stays in the cache for the next time the text nests.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK) {
        // finalize accepts the null a failed prepare leaves; the empty list stays in the map for
        // the next try.
        sqlite3_finalize(stmt);
        fail("prepare");
    }
    entries.push_back(std::make_unique<CachedStatement>(CachedStatement{stmt, false}));
    return Statement(*this, *entries.back());
}

void Database::exec(std::string_view sql)
{
    std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("sqlite exec: " + message);
    }
}

// Both this and changes report the connection's latest insert or change, so they must be read
// right after the statement in question, before any other write on this connection.
std::int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const
{
    return sqlite3_changes(db_);
}

void Database::fail(const char* what) const
{
    throw DatabaseError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
}

WriteTransaction::WriteTransaction(Database& db) : db_(db)
{
    // IMMEDIATE takes the write lock now rather than at the first write, so rows read inside the
    // transaction cannot be changed by another writer before its own writes; a held lock is waited
    // on for the busy timeout.
    db_.query("BEGIN IMMEDIATE").run();
}

WriteTransaction::~WriteTransaction()
{
    if (!done_) {
        // A destructor must not throw, and it may run while another exception is unwinding.
        try {
            db_.query("ROLLBACK").run();
        } catch (...) {
            // the connection already rolled back on its own
        }
    }
}

void WriteTransaction::commit()
{
    db_.query("COMMIT").run();
    // Set only after COMMIT succeeds: a failed COMMIT throws first, and the destructor then tries
    // ROLLBACK.
    done_ = true;
}

std::optional<std::string> queryText(Database& db, std::string_view sql, std::string_view param)
{
    // Only the first row is read; a NULL value gives an empty string rather than nullopt, since
    // view reads NULL as empty.
    auto st = db.query(sql);
    st.bind(1, param);
    if (!st.step())
        return std::nullopt;
    return st.text(0);
}

} // namespace server
