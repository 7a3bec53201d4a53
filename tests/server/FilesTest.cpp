// Replacing a stored file all or nothing: the old file stays whole whenever the new one could
// not be written completely, and no temporary file is left behind.
#include "Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WriteAtomically : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("velunda-files-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(path()) << "old contents";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path() const { return (dir_ / "doc.pdf").string(); }
    std::string contents() const
    {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool temporaryLeft() const { return fs::exists(fs::symlink_status(path() + ".part")); }

    fs::path dir_;
};

TEST_F(WriteAtomically, ReplacesTheWholeFile)
{
    ASSERT_TRUE(server::writeAtomically(path(), std::string_view("new")));
    EXPECT_EQ(contents(), "new");
    EXPECT_FALSE(temporaryLeft());
}

// A short write sits in the stream's buffer and fails only when it is flushed: the disk's
// refusal must still be seen, and the old file kept.
TEST_F(WriteAtomically, ARefusalAtTheLastFlushKeepsTheOldFile)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    fs::create_symlink("/dev/full", path() + ".part");
    EXPECT_FALSE(server::writeAtomically(path(), std::string_view("new")));
    EXPECT_EQ(contents(), "old contents");
    EXPECT_FALSE(temporaryLeft());
}

TEST_F(WriteAtomically, AFailingWriterKeepsTheOldFile)
{
    EXPECT_THROW(server::writeAtomically(path(),
                                         [](std::ostream& out) {
                                             out << "half";
                                             throw std::runtime_error("cut short");
                                         }),
                 std::runtime_error);
    EXPECT_EQ(contents(), "old contents");
    EXPECT_FALSE(temporaryLeft());

    EXPECT_FALSE(server::writeAtomically((dir_ / "no-such-folder" / "doc.pdf").string(), std::string_view("new")));
}

} // namespace
