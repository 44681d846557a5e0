#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/safe_file_name.h"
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

// A window that the shell keeps open; the program may let go of it at once. Should the
// process behind its page end, the window loads its last page again, on the schedule of
// PageReloadSchedule, and stays open.
class Window {
public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
};

// Asked before every navigation of a window's web view, in every frame: true allows it.
using NavigationFilter = std::function<bool(const url::Url& target)>;

struct NewWindowRequest {
    url::Url target;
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

// A file that a page of the window wants saved: a link with the download attribute, a
// response marked as an attachment, a blob the page made.
struct DownloadRequest {
    url::Url source;             // where the file comes from, after any redirects
    std::string suggested_name;  // as the engine suggests it: unchecked page or server text
};

// Asks the user where to save a download: the platform's save dialog, modal to the window,
// opens in the user's download folder offering `name`. Only the user's choice is written;
// an existing file there is replaced only after the dialog has asked whether to, and only
// once the whole file has arrived. Cancelling, or a download that fails, writes nothing.
class SaveAsRequest {
public:
    // The name offered is always the suggestion made safe (see safe_file_name).
    explicit SaveAsRequest(std::string_view suggested_name)
        : name_(safe_file_name(suggested_name)) {}

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// Answers each download a page of the window starts, once its response has arrived: a
// save-as request, or none to cancel the download without a word. A download whose address
// the window's navigation filter refuses is cancelled before it is asked, as is any download
// while the window has no handler.
using DownloadHandler = std::function<std::optional<SaveAsRequest>(const DownloadRequest& request)>;

// Everything a window is built from. Unset values are the platform's defaults.
struct WindowSettings {
    WindowSettings(std::string label_, url::Url url_)
        : label(std::move(label_)), url(std::move(url_)) {}

    std::string label;
    url::Url url;
    std::string title;
    std::optional<Size> inner_size;
    std::optional<Size> min_inner_size;
    std::optional<Position> position;
    std::vector<std::string> document_start_scripts;  // top-level frame only
    NavigationFilter navigation_filter;               // none: every navigation is allowed
    NewWindowHandler new_window_handler;              // none: every request is denied
    DownloadHandler download_handler;                 // none: every download is cancelled
    std::optional<WebViewConfiguration> configuration;
};

}  // namespace shell
