#pragma once

#include <gtk/gtk.h>

#include <string>

namespace shell::gtk {

// Shows a modal error message with one "OK" button and no parent, and returns once it is
// dismissed in any way. GTK must be initialised. While it runs, `showing` points to it, so
// that it can be dismissed from elsewhere (gtk_dialog_response).
void run_error_dialog(const std::string& title, const std::string& text,
                      GtkDialog** showing = nullptr);

}  // namespace shell::gtk
