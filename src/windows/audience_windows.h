#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "shell/app.h"
#include "shell/window.h"

namespace windows {

// Numbers the audience windows of this process from 1; never reset, so no number is given
// twice.
extern std::atomic<std::uint64_t> WINDOWS;

// Answers the main window's new-window requests: a page of the service opens an audience
// window; anything else goes to the system opener and opens nothing here.
class AudienceWindowHandler {
public:
    // Windows are numbered from `numbers`: the process's own counter, or a fresh one a test
    // starts from a known value.
    AudienceWindowHandler(shell::App& app, std::string service_origin,
                          std::atomic<std::uint64_t>& numbers = WINDOWS);

    shell::NewWindowResponse operator()(shell::NewWindowRequest request) const;

private:
    shell::NewWindowResponse open_audience_window(shell::NewWindowRequest request) const;

    shell::App& app_;
    std::string service_origin_;
    std::atomic<std::uint64_t>& numbers_;
};

}  // namespace windows
