#include "windows/audience_windows.h"

#include <utility>

#include "shell/window_builder.h"
#include "windows/download_policy.h"
#include "windows/external_link.h"
#include "windows/service_address.h"
#include "windows/service_origin_filter.h"

namespace windows {

std::atomic<std::uint64_t> WINDOWS{1};

namespace {

constexpr const char* audience_title = "Orvanta Captions \u2014 Audience";
constexpr shell::Size audience_size{1100, 720};

}  // namespace

AudienceWindowHandler::AudienceWindowHandler(shell::App& app, std::string service_origin,
                                             std::atomic<std::uint64_t>& numbers)
    : app_(app), service_origin_(std::move(service_origin)), numbers_(numbers) {}

shell::NewWindowResponse AudienceWindowHandler::operator()(shell::NewWindowRequest request) const {
    if (has_origin(request.target, service_origin_)) {
        return open_audience_window(std::move(request));
    }
    open_external(app_, request.target);
    return shell::NewWindowResponse::deny();
}

shell::NewWindowResponse AudienceWindowHandler::open_audience_window(
    shell::NewWindowRequest request) const {
    // Only uniqueness matters, so no ordering is needed; a number taken by a window that
    // then fails to build stays used.
    const std::uint64_t number = numbers_.fetch_add(1, std::memory_order_relaxed);

    shell::WindowBuilder builder(app_, "audience-" + std::to_string(number), request.target);
    if (request.position) builder.position(*request.position);
    builder.web_view_configuration(std::move(request.configuration))
        .title(audience_title)
        .inner_size(audience_size)
        .navigation_filter(ServiceOriginFilter(service_origin_))
        .download_handler(DownloadPolicy(service_origin_));

    auto window = builder.build();
    if (!window) return shell::NewWindowResponse::deny();
    return shell::NewWindowResponse::create(std::move(window).value());
}

}  // namespace windows
