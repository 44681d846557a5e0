#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/unique_fd.h"

namespace service {

// The most a log file holds before it is set aside for a new one.
inline constexpr std::size_t log_file_limit = 1024 * 1024;

// A log file that never grows beyond `log_file_limit`. When the next bytes do not fit, those
// up to the last line end that fits still go in (or, without one, the rest of a line that
// has begun in the file); then the file becomes "<path>.1", replacing an older one, and a
// new file takes the rest.
//
// What goes wrong is survived rather than stopped at:
// - Bytes that cannot be written (a full disk) are dropped with the rest of their line. A
//   line cut that way is ended with a LF before anything else is written, so that two lines
//   are never glued together.
// - A file deleted or replaced behind the log's back is noticed by its inode, looked at no
//   more than once a second while bytes come, and a new one is opened at the path.
// - When the file cannot be set aside, it is truncated and starts again, with a line at its
//   head that says why (or, when no file opens, one line on standard error).
// - Neither name is followed when it is a symbolic link: such a link and its target are left
//   alone, and nothing is written while it is there.
class RotatingLogFile {
public:
    explicit RotatingLogFile(std::filesystem::path path);

    void append(std::string_view bytes);

private:
    bool ready();
    bool still_in_place();
    bool open(int extra_flags);
    bool end_cut_line();
    std::size_t fitting_part(std::string_view fitting) const;
    bool write_all(std::string_view bytes);
    void drop(std::string_view bytes);
    void rotate();
    void start_again(const std::string& reason);

    std::filesystem::path path_;
    std::filesystem::path older_path_;
    base::UniqueFd file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::chrono::steady_clock::time_point checked_at_;
    std::size_t size_ = 0;
    bool at_line_start_ = true;   // the file ends with a LF, or is empty
    bool line_cut_ = false;       // the file ends in a line whose rest was dropped
    bool dropping_line_ = false;  // the next bytes, up to a LF, belong to a dropped line
    bool told_on_stderr_ = false;
};

}  // namespace service
