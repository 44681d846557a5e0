#pragma once

#include <gtk/gtk.h>

#include <string>

namespace shell::gtk {

// Shows a modal error message with one "OK" button and no parent, and returns once it is
// dismissed in any way. GTK must be initialised. While it runs, `showing` points to it, so
// that it can be dismissed from elsewhere (dismiss_error_dialog).
void run_error_dialog(const std::string& title, const std::string& text,
                      GtkWindow** showing = nullptr);

// Answers the error dialog on screen as its window's close button would.
void dismiss_error_dialog(GtkWindow* dialog);

// Shows an error message with one "OK" button, modal to `parent` (or without a parent when
// it is null), and returns at once: the loop carries on while it is on screen.
void show_error_message(GtkWindow* parent, const std::string& text);

}  // namespace shell::gtk
