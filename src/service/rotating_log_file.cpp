#include "service/rotating_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/stderr_line.h"

namespace service {

namespace {

// How often the file's place is looked at: a file deleted or moved away by hand, or by a
// rotation tool, costs at most this much of the log.
constexpr auto place_check_interval = std::chrono::seconds(1);

bool is_symbolic_link(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

RotatingLogFile::RotatingLogFile(std::filesystem::path path)
    : path_(std::move(path)), older_path_(path_.string() + ".1") {}

void RotatingLogFile::append(std::string_view bytes) {
    if (dropping_line_) {
        const std::size_t line_feed = bytes.find('\n');
        if (line_feed == std::string_view::npos) return;
        bytes.remove_prefix(line_feed + 1);
        dropping_line_ = false;
    }
    while (!bytes.empty()) {
        if (!ready() || !end_cut_line()) return drop(bytes);
        const std::size_t room = size_ < log_file_limit ? log_file_limit - size_ : 0;
        if (bytes.size() <= room) {
            if (!write_all(bytes)) drop(bytes);
            return;
        }
        const std::size_t part = fitting_part(bytes.substr(0, room));
        if (!write_all(bytes.substr(0, part))) return drop(bytes);
        rotate();
        bytes.remove_prefix(part);
    }
}

// The file is open and still the one at the path, as far as the last look tells.
bool RotatingLogFile::ready() {
    if (file_.valid() && !still_in_place()) file_.reset();
    return file_.valid() || open(O_APPEND);
}

bool RotatingLogFile::still_in_place() {
    const auto now = std::chrono::steady_clock::now();
    if (now - checked_at_ < place_check_interval) return true;
    checked_at_ = now;
    struct stat status {};
    return ::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ &&
           status.st_ino == inode_;
}

bool RotatingLogFile::open(int extra_flags) {
    file_.reset(
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | extra_flags, 0666));
    struct stat status {};
    if (!file_.valid() || ::fstat(file_.get(), &status) != 0) {
        file_.reset();
        return false;
    }
    device_ = status.st_dev;
    inode_ = status.st_ino;
    checked_at_ = std::chrono::steady_clock::now();
    size_ = static_cast<std::size_t>(status.st_size);
    at_line_start_ = true;  // as far as anyone knows: each stream's last line ends with a LF
    line_cut_ = false;
    return true;
}

// A line cut by a write that failed gets its LF before anything else goes in. The cut came
// before the limit, so the LF still fits.
bool RotatingLogFile::end_cut_line() {
    if (line_cut_) line_cut_ = !write_all("\n");
    return !line_cut_;
}

// Up to the last line end among the bytes that fit. Without one, a line that has begun in
// this file fills it, and a new line waits for the next file, unless this one is empty.
std::size_t RotatingLogFile::fitting_part(std::string_view fitting) const {
    const std::size_t last_line_feed = fitting.rfind('\n');
    if (last_line_feed != std::string_view::npos) return last_line_feed + 1;
    return at_line_start_ && size_ > 0 ? 0 : fitting.size();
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

// The rest of the bytes is lost. A line the file holds the start of is cut there, and the
// bytes still to come of the last lost line are lost with it: nothing ends up in the middle of
// another line.
void RotatingLogFile::drop(std::string_view bytes) {
    line_cut_ = line_cut_ || (file_.valid() && !at_line_start_);
    dropping_line_ = bytes.back() != '\n';
}

void RotatingLogFile::rotate() {
    file_.reset();
    if (is_symbolic_link(older_path_)) return start_again("it is a symbolic link");
    // Nothing to set aside when the file has gone meanwhile: the next one starts afresh.
    if (::rename(path_.c_str(), older_path_.c_str()) != 0 && errno != ENOENT) {
        return start_again(std::strerror(errno));
    }
}

// The log goes on in a truncated file rather than stopping, and says why at its head.
void RotatingLogFile::start_again(const std::string& reason) {
    const std::string failure =
        "could not replace " + older_path_.filename().string() + " (" + reason + ")";
    if (open(O_APPEND | O_TRUNC)) {
        write_all("--- the log " + failure + "; " + path_.filename().string() +
                  " starts again ---\n");
        return;
    }
    if (told_on_stderr_) return;
    told_on_stderr_ = true;
    base::write_stderr_line("Corvel preview: the service log " + failure + " and " +
                            path_.filename().string() + " could not be opened (" +
                            std::strerror(errno) + "); service lines are dropped");
}

}  // namespace service
