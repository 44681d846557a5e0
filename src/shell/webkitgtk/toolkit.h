#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/webkitgtk/downloads.h"
#include "shell/webkitgtk/webkit_api.h"
#include "shell/webkitgtk/window_context.h"
#include "shell/window.h"

namespace shell::webkitgtk {

// The calls in which GTK 3 and GTK 4 differ, for the application and window code both
// backends share. A backend is this table and how it opens its display.
struct Toolkit {
    // A new toplevel carrying the window's label where tools can read it, holding `web_view`
    // as its only child, so the window's default size is the size of its content.
    GtkWindow* (*new_window)(const std::string& label, WebKitWebView* web_view);
    void (*place)(GtkWindow* window, Position position);
    void (*present)(GtkWindow* window);
    // Reports the window's close requests (report_close_request); none is vetoed.
    void (*connect_close_requests)(const std::shared_ptr<WindowContext>& context);
    SaveDialogHost save_dialog;

    // The toplevel windows, on screen or hidden, and what one holds (null for none).
    std::vector<GtkWindow*> (*toplevel_windows)();
    GtkWidget* (*content_of)(GtkWindow* window);
    // The error dialog: modal, without a parent, returning once it is answered; meanwhile
    // `showing` points to it, and dismiss_error_dialog answers it from elsewhere.
    void (*run_error_dialog)(const std::string& title, const std::string& text,
                             GtkWindow** showing);
    void (*dismiss_error_dialog)(GtkWindow* dialog);
};

}  // namespace shell::webkitgtk
