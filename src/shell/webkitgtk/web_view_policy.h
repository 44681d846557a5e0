#pragma once

#include <memory>

#include "shell/webkitgtk/window_context.h"

namespace shell::webkitgtk {

// Puts every navigation of the web view, in any frame, before the window's navigation
// filter, lets new-window requests through to the `create` signal, and grants a page
// audio capture only, and only while the window's filter allows the page.
void connect_web_view_policy(const std::shared_ptr<WindowContext>& context);

}  // namespace shell::webkitgtk
