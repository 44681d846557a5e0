#pragma once

#include <memory>

#include "shell/webkit/window_context.h"

namespace shell::gtk {

// For a window that answers a new-window request: shows it, at the position the page
// asked for, once WebKit has filled in the request's window features.
void show_when_ready(const std::shared_ptr<webkit::WindowContext>& context);

}  // namespace shell::gtk
