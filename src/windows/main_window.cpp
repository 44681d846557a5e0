#include "windows/main_window.h"

#include <string>
#include <utility>

#include "manifest/product.h"
#include "shell/window_builder.h"
#include "windows/audience_windows.h"
#include "windows/download_policy.h"
#include "windows/service_origin_filter.h"

namespace windows {
namespace {

constexpr const char* main_title = "Orvanta Captions \u2014 Corvel Preview";
constexpr shell::Size main_size{1280, 820};
constexpr shell::Size main_min_size{800, 512};

}  // namespace

// The version is compiled in and made of digits and dots only, so it needs no quoting.
std::string edition_marker_script() {
    return "Object.defineProperty(window,'__OV_DESKTOP_EDITION__',{value:Object.freeze({edition:"
           "'corvel',version:'" +
           std::string(manifest::product::version) + "'}),writable:false,configurable:false});";
}

base::Status open_main_window(shell::App& app, ServiceAddress service) {
    std::string handler_origin = service.origin;
    std::string download_origin = service.origin;
    auto window = shell::WindowBuilder(app, std::string(main_window_label), std::move(service.url))
                      .title(main_title)
                      .inner_size(main_size)
                      .min_inner_size(main_min_size)
                      .document_start_script(edition_marker_script())
                      .navigation_filter(ServiceOriginFilter(std::move(service.origin)))
                      .new_window_handler(AudienceWindowHandler(app, std::move(handler_origin)))
                      .download_handler(DownloadPolicy(std::move(download_origin)))
                      .build();
    if (!window) return std::move(window).error();
    return base::Ok{};
}

}  // namespace windows
