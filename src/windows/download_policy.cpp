#include "windows/download_policy.h"

#include <utility>

#include "windows/service_address.h"

namespace windows {

DownloadPolicy::DownloadPolicy(std::string service_origin)
    : service_origin_(std::move(service_origin)) {}

std::optional<shell::SaveAsRequest> DownloadPolicy::operator()(
    const shell::DownloadRequest& request) const {
    if (!has_origin(request.source, service_origin_)) return std::nullopt;
    return shell::SaveAsRequest(request.suggested_name);
}

}  // namespace windows
