#pragma once

#include <memory>

#include "shell/webkitgtk/window_context.h"

namespace shell::gtk {

// Reports the window's close requests as window events under its label. A page's
// window.close() becomes a close request too.
void connect_window_events(const std::shared_ptr<webkitgtk::WindowContext>& context);

}  // namespace shell::gtk
