#pragma once

#include <memory>

#include "shell/webkitgtk/window_context.h"

namespace shell::webkitgtk {

// Hands the page's new-window requests to the window's new-window handler. A window it
// answers with must be a WebViewWindow whose view is related to the requesting one.
void connect_new_window_requests(const std::shared_ptr<WindowContext>& context);

}  // namespace shell::webkitgtk
