#include "shell/window_builder.h"

#include <utility>

namespace shell {

WindowBuilder::WindowBuilder(App& app, std::string label, url::Url url)
    : app_(app), settings_(std::move(label), std::move(url)) {}

WindowBuilder& WindowBuilder::title(std::string title) {
    settings_.title = std::move(title);
    return *this;
}

WindowBuilder& WindowBuilder::inner_size(Size size) {
    settings_.inner_size = size;
    return *this;
}

WindowBuilder& WindowBuilder::min_inner_size(Size size) {
    settings_.min_inner_size = size;
    return *this;
}

WindowBuilder& WindowBuilder::position(Position position) {
    settings_.position = position;
    return *this;
}

WindowBuilder& WindowBuilder::document_start_script(std::string script) {
    settings_.document_start_scripts.push_back(std::move(script));
    return *this;
}

WindowBuilder& WindowBuilder::navigation_filter(NavigationFilter filter) {
    settings_.navigation_filter = std::move(filter);
    return *this;
}

WindowBuilder& WindowBuilder::new_window_handler(NewWindowHandler handler) {
    settings_.new_window_handler = std::move(handler);
    return *this;
}

WindowBuilder& WindowBuilder::download_handler(DownloadHandler handler) {
    settings_.download_handler = std::move(handler);
    return *this;
}

WindowBuilder& WindowBuilder::web_view_configuration(WebViewConfiguration configuration) {
    settings_.configuration = std::move(configuration);
    return *this;
}

base::Result<std::shared_ptr<Window>> WindowBuilder::build() {
    return app_.create_window(std::move(settings_));
}

}  // namespace shell
