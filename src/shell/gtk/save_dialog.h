#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace shell::gtk {

// What the user chose: a path, or none when they cancelled or the dialog went with its window.
using SaveChoice = std::function<void(std::optional<std::filesystem::path> chosen)>;

// Shows a save dialog modal to `parent`, opening in `folder` and offering `name`. Choosing an
// existing file asks first whether to replace it. Nothing here runs a nested main loop: the
// answer comes through `choose`, exactly once, and meanwhile the event loop (and with it the
// other windows and the quit signals) carries on.
void show_save_dialog(GtkWindow* parent, const std::filesystem::path& folder,
                      const std::string& name, SaveChoice choose);

}  // namespace shell::gtk
