#include "service/rotating_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace service {

RotatingLogFile::RotatingLogFile(std::filesystem::path path) : path_(std::move(path)) {}

void RotatingLogFile::append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!file_.valid() && !open()) return;
        const std::size_t room = size_ < log_file_limit ? log_file_limit - size_ : 0;
        if (bytes.size() <= room) {
            write_all(bytes);
            return;
        }
        const std::size_t part = fitting_part(bytes.substr(0, room));
        if (!write_all(bytes.substr(0, part)) || !rotate()) return;
        bytes.remove_prefix(part);
    }
}

// Up to the last line end among the bytes that fit. Without one, a line that has begun in
// this file fills it, and a new line waits for the next file, unless this one is empty.
std::size_t RotatingLogFile::fitting_part(std::string_view fitting) const {
    const std::size_t last_line_feed = fitting.rfind('\n');
    if (last_line_feed != std::string_view::npos) return last_line_feed + 1;
    return at_line_start_ && size_ > 0 ? 0 : fitting.size();
}

bool RotatingLogFile::open() {
    file_.reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    struct stat status {};
    if (!file_.valid() || ::fstat(file_.get(), &status) != 0) {
        file_.reset();
        return false;
    }
    size_ = static_cast<std::size_t>(status.st_size);
    at_line_start_ = true;  // as far as anyone knows: each stream's last line ends with a LF
    return true;
}

bool RotatingLogFile::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(file_.get(), bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        size_ += static_cast<std::size_t>(count);
        at_line_start_ = bytes[static_cast<std::size_t>(count) - 1] == '\n';
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool RotatingLogFile::rotate() {
    file_.reset();
    std::filesystem::path older = path_;
    older += ".1";
    return ::rename(path_.c_str(), older.c_str()) == 0;
}

}  // namespace service
