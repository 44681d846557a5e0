#pragma once

#include <memory>
#include <string>

#include "shell/webkitgtk/window_context.h"

namespace shell::webkitgtk {

// When the web process behind the window's page ends, for whatever reason, says so on
// standard error and loads the last address the window showed again, through the
// navigation filter as every load, on the schedule of PageReloadSchedule. The window stays
// open.
void connect_page_reload(const std::shared_ptr<WindowContext>& context, std::string first_uri);

// Ends the web process behind the view's page for the program's own end: no line, no reload.
void end_page_process(WebKitWebView* web_view);

}  // namespace shell::webkitgtk
