#pragma once

#include <optional>
#include <string>

#include "shell/window.h"

namespace windows {

// Answers the downloads of the main and audience windows: a file from the service origin
// (a blob a service page made has that origin too) is offered in a save dialog under a safe
// version of the suggested name; a file from anywhere else is cancelled.
class DownloadPolicy {
public:
    explicit DownloadPolicy(std::string service_origin);

    std::optional<shell::SaveAsRequest> operator()(const shell::DownloadRequest& request) const;

private:
    std::string service_origin_;
};

}  // namespace windows
