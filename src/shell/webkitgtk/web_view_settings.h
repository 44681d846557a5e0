#pragma once

#include "shell/webkitgtk/webkit_api.h"

namespace shell::webkitgtk {

// The settings every web view of the program runs with, applied before it loads anything.
void apply_web_view_settings(WebKitWebView* web_view);

}  // namespace shell::webkitgtk
