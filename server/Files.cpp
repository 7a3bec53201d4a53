#include "Files.h"

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace server {

namespace {

// Makes the file's written bytes durable before it takes the place of the old one: without it
// a crash after the rename can leave an empty or partial file under the final name.
bool syncToDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

bool writeAtomically(const std::string& path, const std::function<void(std::ostream&)>& fill)
{
    const std::string temporary = path + ".part";
    const auto discard = [&temporary] {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    };
    try {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        fill(out);
        // The check comes after the last flush: a full disk shows only when the buffer goes out.
        out.flush();
        out.close();
        if (!out) {
            discard();
            return false;
        }
    } catch (...) {
        discard();
        throw;
    }
    std::error_code error;
    if (syncToDisk(temporary))
        std::filesystem::rename(temporary, path, error);
    else
        error = std::make_error_code(std::errc::io_error);
    if (error)
        discard();
    return !error;
}

bool writeAtomically(const std::string& path, std::string_view bytes)
{
    return writeAtomically(path, [bytes](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
}

} // namespace server
