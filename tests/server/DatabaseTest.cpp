// The connection's statement cache: two live users of one SQL text must each
// have a statement of their own.
#include "Database.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Each test gets a fresh database file holding a four-row table, plus a count of the statements
// prepared on the connection, so a test can tell whether a query reused a statement or prepared a
// new one.
class StatementCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test runs in separate processes apart; a leftover file
        // with the same name is removed before the database opens.
        path_ = (std::filesystem::temp_directory_path() / ("velunda-db-" + std::to_string(getpid()) + ".db")).string();
        std::filesystem::remove(path_);
        db_ = std::make_unique<server::Database>(path_);
        db_->exec("CREATE TABLE t(x INTEGER); INSERT INTO t VALUES (1), (2), (3), (4);");
    }
    void TearDown() override
    {
        // The connection is closed before its files are removed; the -wal and -shm names cover
        // SQLite's write-ahead log side files, and removing a path that does not exist is not an
        // error.
        db_.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path_ + suffix);
    }
    int preparedStatements()
    {
        int n = 0;
        // sqlite3_next_stmt walks every statement prepared on the connection and not yet
        // finalized, starting from nullptr, so n counts the ones in use and the ones waiting for
        // reuse alike.
        for (sqlite3_stmt* st = sqlite3_next_stmt(db_->handle(), nullptr); st; st = sqlite3_next_stmt(db_->handle(), st))
            ++n;
        return n;
    }
    std::string path_;
    std::unique_ptr<server::Database> db_;
};

// ?1 is the only parameter; with the table holding 1 to 4, binding 3 yields the rows 3 and 4.
constexpr const char* kRowsFrom = "SELECT x FROM t WHERE x >= ?1 ORDER BY x";

TEST_F(StatementCache, NestedUserOfTheSameTextKeepsItsOwnCursorAndBindings)
{
    auto outer = db_->query(kRowsFrom);
    outer.bind(1, 1);
    std::string seen;
    // Each outer row appends "x:" and then the inner rows 3 and 4, so four outer rows give "1:34
    // 2:34 3:34 4:34 "; if the inner query shared the outer statement, its new binding would
    // disturb the outer cursor.
    while (outer.step()) {
        seen += std::to_string(outer.integer(0)) + ":";
        // A nested call prepares the same text while the outer walk still steps.
        auto inner = db_->query(kRowsFrom);
        inner.bind(1, 3);
        while (inner.step())
            seen += std::to_string(inner.integer(0));
        seen += " ";
    }
    EXPECT_EQ(seen, "1:34 2:34 3:34 4:34 ");
}

TEST_F(StatementCache, StatementsAreReusedOnceGivenBack)
{
    const int before = preparedStatements();
    {
        auto a = db_->query(kRowsFrom);
        auto b = db_->query(kRowsFrom);
        a.bind(1, 2);
        b.bind(1, 4);
        ASSERT_TRUE(a.step());
        ASSERT_TRUE(b.step());
        EXPECT_EQ(a.integer(0), 2);
        EXPECT_EQ(b.integer(0), 4);
    }
    // Two statements were live at once, so two were prepared; leaving the block gives both back
    // without finalizing them.
    EXPECT_EQ(preparedStatements(), before + 2);
    // Each round takes the same two statements again; b is never bound, so its ?1 is NULL, and x
    // >= NULL matches no row.
    for (int round = 0; round < 5; ++round) {
        auto a = db_->query(kRowsFrom);
        auto b = db_->query(kRowsFrom);
        a.bind(1, 1);
        ASSERT_TRUE(a.step());
        EXPECT_EQ(a.integer(0), 1) << "a statement given back starts afresh with no old bindings";
        ASSERT_FALSE(b.step()) << "an unbound parameter is NULL: no row";
    }
    EXPECT_EQ(preparedStatements(), before + 2) << "busy ones are given back, not prepared again";

    // A moved handle gives its statement back once, when the last owner ends.
    {
        // While moved still holds the statement taken by a, b must get the other one; b starts
        // again at 1 while moved goes on from 3 to 4, so the two do not share a cursor.
        auto a = db_->query(kRowsFrom);
        auto moved = std::move(a);
        moved.bind(1, 3);
        ASSERT_TRUE(moved.step());
        auto b = db_->query(kRowsFrom);
        b.bind(1, 1);
        ASSERT_TRUE(b.step());
        EXPECT_EQ(b.integer(0), 1);
        ASSERT_TRUE(moved.step());
        EXPECT_EQ(moved.integer(0), 4);
    }
    // The count is still before + 2, so the moved handle and b needed no third statement.
    EXPECT_EQ(preparedStatements(), before + 2);
}

} // namespace
