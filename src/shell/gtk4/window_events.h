#pragma once

#include <memory>

#include "shell/webkit/window_context.h"

namespace shell::gtk4 {

// Reports the window's close requests, destruction, moves, resizes and focus changes as
// window events under its label. A page's window.close() becomes a close request too. Moves
// are known on X11 only: elsewhere GTK 4 does not tell a toplevel where it is.
void connect_window_events(const std::shared_ptr<webkit::WindowContext>& context);

}  // namespace shell::gtk4
