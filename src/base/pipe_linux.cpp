#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "base/pipe.h"

namespace base {

Result<Pipe> make_pipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) return os_error(errno);
    return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

}  // namespace base
