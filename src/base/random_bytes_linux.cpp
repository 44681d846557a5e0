#include <sys/random.h>

#include <cerrno>

#include "base/random_bytes.h"

namespace base {

Result<std::vector<std::uint8_t>> random_bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return os_error(errno);
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace base
