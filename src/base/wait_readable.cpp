#include "base/wait_readable.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace base {

void wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    while (true) {
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        const auto timeout = std::clamp<milliseconds::rep>(left.count(), 0, 60'000);
        const int ready = ::poll(&readable, 1, static_cast<int>(timeout));
        if (ready > 0 || steady_clock::now() >= deadline) return;
        if (ready < 0 && errno != EINTR) return;
    }
}

}  // namespace base
