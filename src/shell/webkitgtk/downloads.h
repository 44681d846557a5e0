#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/webkitgtk/webkit_api.h"
#include "shell/webkitgtk/window_context.h"

namespace shell::webkitgtk {

// What the user chose: a path, or none when they cancelled or the dialog went with its window.
using SaveChoice = std::function<void(std::optional<std::filesystem::path> chosen)>;

// The backend's part of a download: the window that shows a web view (null once none does);
// its save dialog, modal to that window, opening in `folder` and offering `name`, which
// answers through `choose` exactly once without a nested main loop; and the message that a
// save failed, modal to that window (without a parent when none shows the web view any
// more), which returns at once.
struct SaveDialogHost {
    std::function<GtkWindow*(WebKitWebView* web_view)> window_showing;
    std::function<void(GtkWindow* parent, const std::filesystem::path& folder,
                       const std::string& name, SaveChoice choose)>
        show_save_dialog;
    std::function<void(GtkWindow* parent, const std::string& text)> show_save_failure;
};

// Puts the downloads that pages of the window start before the window's download handler:
// one it answers with a save-as request opens the host's save dialog, and the file is written
// inside a private folder beside the chosen name, then renamed to it once it has fully
// arrived; every other download is cancelled and writes nothing. A save that fails is said on
// standard error and in the host's failure message, and leaves nothing behind. The first
// window also clears the download folder of what a program that was killed left there.
void connect_downloads(const std::shared_ptr<WindowContext>& context,
                       std::shared_ptr<const SaveDialogHost> host);

// For the program's end: removes what the downloads of the web view's engine that are still
// running have written, since their end will not be seen.
void discard_unfinished_downloads(WebKitWebView* web_view);

}  // namespace shell::webkitgtk
