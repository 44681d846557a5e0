#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "base/unique_fd.h"

namespace service {

// The most a log file holds before it is set aside for a new one.
inline constexpr std::size_t log_file_limit = 1024 * 1024;

// A log file that never grows beyond `log_file_limit`. When the next bytes do not fit, those
// up to the last line end that fits still go in (or, without one, the rest of a line that
// has begun in the file); then the file becomes "<path>.1", replacing an older one, and a
// new file takes the rest. Bytes that cannot be written are dropped, and the file is opened
// again for later ones.
class RotatingLogFile {
public:
    explicit RotatingLogFile(std::filesystem::path path);

    void append(std::string_view bytes);

private:
    std::size_t fitting_part(std::string_view fitting) const;
    bool open();
    bool write_all(std::string_view bytes);
    bool rotate();

    std::filesystem::path path_;
    base::UniqueFd file_;
    std::size_t size_ = 0;
    bool at_line_start_ = true;  // the file ends with a LF, or is empty
};

}  // namespace service
