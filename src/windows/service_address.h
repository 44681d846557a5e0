#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"
#include "shell/request_cookie.h"
#include "url/url.h"

namespace windows {

// Where the caption service answers: the URL the main window loads, and the origin that
// every window is held to.
struct ServiceAddress {
    url::Url url;        // http://127.0.0.1:<port>/
    std::string origin;  // its ASCII serialization: http://127.0.0.1:<port>, no trailing slash
};

base::Result<ServiceAddress> service_address(std::uint16_t port);

// The cookie that lets the windows' requests in: the access token of the service's current
// start, for the service's host.
shell::RequestCookie service_access_cookie(std::string access_token);

// True when the URL's origin serializes to exactly the given text.
bool has_origin(const url::Url& target, const std::string& origin);

}  // namespace windows
