#pragma once

#include <memory>

#include "shell/webkitgtk/window_context.h"

namespace shell::gtk {

// Reports the window's close requests ("delete-event") as window events under its label.
void connect_close_requests(const std::shared_ptr<webkitgtk::WindowContext>& context);

}  // namespace shell::gtk
