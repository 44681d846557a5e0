#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "shell/app.h"
#include "shell/window.h"

// Numbers the audience windows of this process; never reset, so no number is given twice.
extern std::atomic<std::uint64_t> WINDOWS;

namespace windows {

// Answers the main window's new-window requests: a page of the service opens an audience
// window; anything else goes to the system opener and opens nothing here.
class AudienceWindowHandler {
public:
    AudienceWindowHandler(shell::App& app, std::string service_origin);

    shell::NewWindowResponse operator()(shell::NewWindowRequest request) const;

private:
    shell::NewWindowResponse open_audience_window(shell::NewWindowRequest request) const;

    shell::App& app_;
    std::string service_origin_;
};

}  // namespace windows
