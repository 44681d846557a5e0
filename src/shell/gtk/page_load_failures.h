#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// Remembers the address of a top-level page that could not be loaded (the service was
// away), until a page of the view loads. WebKit's error page is not shown: the window keeps
// what it showed, which on stage reads better than an error text.
void track_page_load_failures(WebKitWebView* web_view);

// Loads again, through the navigation policy as any load, each remembered address.
void reload_failed_pages();

}  // namespace shell::gtk
