#pragma once

#include <gtk/gtk.h>

#include <string>

#include "shell/window.h"

namespace shell::gtk4 {

// GTK 4 has neither a window role nor a move call. On an X11 display the label is written to
// the window's WM_WINDOW_ROLE property once it has a surface, so window managers and tools
// can tell the windows apart; elsewhere nothing is done.
void label_window(GtkWindow* window, const std::string& label);

// On an X11 display the window's frame is moved to `position` once it is mapped. Elsewhere
// (Wayland) the compositor places windows.
void place_window(GtkWindow* window, Position position);

}  // namespace shell::gtk4
