#pragma once

#include <string>
#include <utility>

#include "url/url.h"
#include "windows/service_address.h"

namespace windows {

// Keeps a window on the service: a navigation is allowed exactly when its target has the
// service origin. Refusals are silent; the web view simply stays where it is.
class ServiceOriginFilter {
public:
    explicit ServiceOriginFilter(std::string service_origin)
        : service_origin_(std::move(service_origin)) {}

    bool operator()(const url::Url& target) const { return has_origin(target, service_origin_); }

private:
    std::string service_origin_;
};

}  // namespace windows
