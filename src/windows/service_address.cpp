#include "windows/service_address.h"

#include <string_view>
#include <utility>

#include "service/contract.h"

namespace windows {
namespace {

constexpr std::string_view service_host = "127.0.0.1";

}  // namespace

base::Result<ServiceAddress> service_address(std::uint16_t port) {
    auto parsed =
        url::parse("http://" + std::string(service_host) + ":" + std::to_string(port) + "/");
    if (!parsed) return std::move(parsed).error();
    std::string origin = url::origin_of(*parsed);
    return ServiceAddress{std::move(parsed).value(), std::move(origin)};
}

shell::RequestCookie service_access_cookie(std::string access_token) {
    return {std::string(service::access_cookie_name), std::move(access_token),
            std::string(service_host)};
}

bool has_origin(const url::Url& target, const std::string& origin) {
    return url::origin_of(target) == origin;
}

}  // namespace windows
