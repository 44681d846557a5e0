#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/webkitgtk/webkit_api.h"
#include "shell/window.h"

namespace shell::webkitgtk {

// The requesting web view that a new-window request's configuration holds, if any.
WebKitWebView* related_view_of(const std::optional<WebViewConfiguration>& configuration);

// A web view with the program's settings: for a configuration, related to its view (the same
// web process, settings, user content and session), else one of its own. Null when WebKit
// cannot make it, or the configuration holds no web view.
WebKitWebView* new_web_view(const std::optional<WebViewConfiguration>& configuration);

// Scripts run in the top-level frame of every page the view loads, before the page's own.
void add_document_start_scripts(WebKitWebView* web_view, const std::vector<std::string>& sources);

}  // namespace shell::webkitgtk
