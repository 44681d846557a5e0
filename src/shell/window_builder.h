#pragma once

#include <memory>
#include <string>

#include "base/result.h"
#include "shell/app.h"
#include "shell/window.h"

namespace shell {

// Collects a window's settings in the order they are given: a later setting of the same kind
// replaces an earlier one, but document-start scripts add up, each run in the order given.
class WindowBuilder {
public:
    WindowBuilder(App& app, std::string label, url::Url url);

    WindowBuilder& title(std::string title);
    WindowBuilder& inner_size(Size size);
    WindowBuilder& min_inner_size(Size size);
    WindowBuilder& position(Position position);
    WindowBuilder& document_start_script(std::string script);
    WindowBuilder& navigation_filter(NavigationFilter filter);
    WindowBuilder& new_window_handler(NewWindowHandler handler);
    WindowBuilder& download_handler(DownloadHandler handler);
    WindowBuilder& web_view_configuration(WebViewConfiguration configuration);

    // Hands the settings to the application; the builder is spent afterwards.
    base::Result<std::shared_ptr<Window>> build();

private:
    App& app_;
    WindowSettings settings_;
};

}  // namespace shell
