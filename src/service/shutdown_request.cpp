#include "service/shutdown_request.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "service/contract.h"

namespace service {

void request_shutdown(base::UniqueFd input) {
    if (!input.valid()) return;
    std::string_view rest = shutdown_line;
    while (!rest.empty()) {
        const ssize_t written = ::write(input.get(), rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace service
