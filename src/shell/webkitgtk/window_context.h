#pragma once

#include <gtk/gtk.h>
#include "shell/webkitgtk/webkit_api.h"

#include <memory>
#include <optional>
#include <string>

#include "shell/run_event_queue.h"
#include "shell/window.h"

namespace shell::webkitgtk {

// What the signal handlers of one window share. Every handler holds a share of it (see
// glib::connect_shared), so it lives until the window and its web view are disposed.
struct WindowContext {
    std::string label;
    std::string message_name;  // how lines on standard error name the program
    std::shared_ptr<RunEventQueue> events;
    NavigationFilter navigation_filter;
    NewWindowHandler new_window_handler;
    DownloadHandler download_handler;
    // Keeps the view this one is related to referenced for as long as the window lives.
    std::optional<WebViewConfiguration> configuration;
    // Borrowed: GTK owns the window and the window its web view; their handlers, the only
    // users of these pointers, are disconnected when they are disposed.
    GtkWindow* window = nullptr;
    WebKitWebView* web_view = nullptr;
};

// The context of a window built from `settings`, whose label, handlers and configuration it
// takes.
std::shared_ptr<WindowContext> make_window_context(WindowSettings& settings,
                                                   std::shared_ptr<RunEventQueue> events,
                                                   GtkWindow* window, WebKitWebView* web_view,
                                                   std::string message_name);

// A close request of the window (its close button, a page's window.close()), reported as its
// window event.
void report_close_request(const WindowContext& context);

}  // namespace shell::webkitgtk
