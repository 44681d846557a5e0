#include "shell/window_rules.h"

#include <utility>

#include "url/url.h"

namespace shell {

bool may_show(const NavigationFilter& filter, std::string_view address) {
    auto target = url::parse(address);
    if (!target) return false;
    return !filter || filter(*target);
}

bool may_start_download(const NavigationFilter& filter, const DownloadHandler& handler,
                        std::string_view requested) {
    return handler && may_show(filter, requested);
}

std::optional<SaveAsRequest> save_as_for(const DownloadHandler& handler, std::string_view source,
                                         std::string_view suggested_name) {
    auto parsed = url::parse(source);
    if (!handler || !parsed) return std::nullopt;
    return handler(DownloadRequest{std::move(parsed).value(), std::string(suggested_name)});
}

bool may_capture(const NavigationFilter& filter, const std::optional<CaptureRequest>& request,
                 std::string_view page_address) {
    const bool audio_alone = request && request->audio && !request->video && !request->display;
    return audio_alone && may_show(filter, page_address);
}

void ReturnAddress::shown(const NavigationFilter& filter, std::string_view address) {
    if (!address.empty() && may_show(filter, address)) address_ = address;
}

}  // namespace shell
