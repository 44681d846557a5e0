#include "windows/service_address.h"

#include <utility>

namespace windows {

base::Result<ServiceAddress> service_address(std::uint16_t port) {
    auto parsed = url::parse("http://127.0.0.1:" + std::to_string(port) + "/");
    if (!parsed) return std::move(parsed).error();
    std::string origin = url::origin_of(*parsed);
    return ServiceAddress{std::move(parsed).value(), std::move(origin)};
}

bool has_origin(const url::Url& target, const std::string& origin) {
    return url::origin_of(target) == origin;
}

}  // namespace windows
