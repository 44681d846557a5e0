#include "windows/external_link.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace windows {
namespace {

constexpr std::array<std::string_view, 2> external_hosts{"github.com", "speech.orvanta.app"};

bool is_external_host(const url::Url& target) {
    return target.has_host() &&
           std::ranges::find(external_hosts, target.hostname()) != external_hosts.end();
}

}  // namespace

bool opens_externally(const url::Url& target) {
    return target.scheme() == "https" && is_external_host(target) && target.username().empty() &&
           target.password().empty() && !target.port_number();
}

void open_external(shell::App& app, const url::Url& target) {
    if (opens_externally(target)) app.open_in_browser(target);
}

}  // namespace windows
