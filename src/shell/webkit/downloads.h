#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/webkit/webkit_api.h"
#include "shell/webkit/window_context.h"

namespace shell::webkit {

// What the user chose: a path, or none when they cancelled or the dialog went with its window.
using SaveChoice = std::function<void(std::optional<std::filesystem::path> chosen)>;

// The backend's part of a download: the window that shows a web view (null once none does),
// and its save dialog, modal to that window, opening in `folder` and offering `name`, which
// answers through `choose` exactly once without a nested main loop.
struct SaveDialogHost {
    std::function<GtkWindow*(WebKitWebView* web_view)> window_showing;
    std::function<void(GtkWindow* parent, const std::filesystem::path& folder,
                       const std::string& name, SaveChoice choose)>
        show_save_dialog;
};

// Puts the downloads that pages of the window start before the window's download handler:
// one it answers with a save-as request opens the host's save dialog, and the file is written
// beside the chosen name under a temporary one, then renamed over it once it has fully
// arrived; every other download is cancelled and writes nothing.
void connect_downloads(const std::shared_ptr<WindowContext>& context,
                       std::shared_ptr<const SaveDialogHost> host);

}  // namespace shell::webkit
