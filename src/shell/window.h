#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "url/url.h"

namespace shell {

// Logical (device-independent) units.
struct Size {
    int width;
    int height;
};
struct Position {
    int x;
    int y;
};

// The platform's configuration object for the web view that answers a new-window request
// (on GTK, the requesting web view that the new one is related to). Holding it keeps a
// reference to the platform object.
class WebViewConfiguration {
public:
    explicit WebViewConfiguration(std::shared_ptr<void> native) : native_(std::move(native)) {}
    void* native() const { return native_.get(); }

private:
    std::shared_ptr<void> native_;
};

// A window that the shell keeps open; the program may let go of it at once.
class Window {
public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
};

// Asked before every navigation of a window's web view, in every frame: true allows it.
using NavigationFilter = std::function<bool(const url::Url& target)>;

struct NewWindowRequest {
    url::Url target;
    std::optional<Size> size;          // present only when the page named both values
    std::optional<Position> position;  // present only when the page named both values
    WebViewConfiguration configuration;
};

class NewWindowResponse {
public:
    static NewWindowResponse create(std::shared_ptr<Window> window) {
        return NewWindowResponse(std::move(window));
    }
    static NewWindowResponse deny() { return NewWindowResponse(nullptr); }

    const std::shared_ptr<Window>& window() const { return window_; }  // null when denied

private:
    explicit NewWindowResponse(std::shared_ptr<Window> window) : window_(std::move(window)) {}
    std::shared_ptr<Window> window_;
};

using NewWindowHandler = std::function<NewWindowResponse(NewWindowRequest request)>;

// Everything a window is built from. Unset values are the platform's defaults.
struct WindowSpec {
    WindowSpec(std::string label_, url::Url url_) : label(std::move(label_)), url(std::move(url_)) {}

    std::string label;
    url::Url url;
    std::string title;
    std::optional<Size> inner_size;
    std::optional<Size> min_inner_size;
    std::optional<Position> position;
    std::vector<std::string> document_start_scripts;  // top-level frame only
    NavigationFilter navigation_filter;                // none: every navigation is allowed
    NewWindowHandler new_window_handler;               // none: every request is denied
    std::optional<WebViewConfiguration> configuration;
};

}  // namespace shell
