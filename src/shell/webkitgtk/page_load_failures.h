#pragma once

#include "shell/webkitgtk/webkit_api.h"
#include "shell/window_rules.h"

namespace shell::webkitgtk {

// How a load ended, from the error WebKit reported it with (is_failed_load decides).
LoadEnd load_end_of(const GError* error);

// Remembers the address of a top-level page that could not be loaded (the service was
// away), until a page of the view loads. WebKit's error page is not shown: the window keeps
// what it showed, which on stage reads better than an error text.
void track_page_load_failures(WebKitWebView* web_view);

// Loads the view's remembered address again, through the navigation policy as any load.
void reload_if_failed(WebKitWebView* web_view);

}  // namespace shell::webkitgtk
