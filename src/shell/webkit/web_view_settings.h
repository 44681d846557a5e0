#pragma once

#include "shell/webkit/webkit_api.h"

namespace shell::webkit {

// The settings every web view of the program runs with, applied before it loads anything.
void apply_web_view_settings(WebKitWebView* web_view);

}  // namespace shell::webkit
