#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "shell/webkitgtk/downloads.h"

namespace shell::gtk4 {

// Shows a save dialog modal to `parent`, opening in `folder` and offering `name`. Choosing an
// existing file asks first whether to replace it: GTK 4's file chooser always does, and
// answers through a response signal. Nothing here runs a nested main loop: the answer comes
// through `choose`, exactly once, and meanwhile the event loop (and with it the other windows
// and the quit signals) carries on.
void show_save_dialog(GtkWindow* parent, const std::filesystem::path& folder,
                      const std::string& name, webkitgtk::SaveChoice choose);

}  // namespace shell::gtk4
