#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// The settings every web view of the program runs with, applied before it loads anything.
void apply_web_view_settings(WebKitWebView* web_view);

}  // namespace shell::gtk
