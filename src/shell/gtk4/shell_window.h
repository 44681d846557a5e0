#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "base/result.h"
#include "shell/glib/gobject_ref.h"
#include "shell/run_event_queue.h"
#include "shell/webkit/webkit_api.h"
#include "shell/window.h"

namespace shell::gtk4 {

// A top-level GTK window holding one web view. GTK keeps the window until it is closed
// (gtk_window_destroy); this handle only keeps the objects' memory valid while the program
// holds it.
class ShellWindow final : public Window {
public:
    ShellWindow(std::string label, GtkWindow* window, WebKitWebView* web_view,
                WebKitWebView* related_view);

    const std::string& label() const override { return label_; }
    WebKitWebView* web_view() const { return web_view_.get(); }
    // Only a view made related to the requesting one may answer a new-window request.
    bool is_related_to(WebKitWebView* view) const { return related_view_ == view; }

private:
    std::string label_;
    glib::GObjectRef<GtkWindow> window_;
    glib::GObjectRef<WebKitWebView> web_view_;
    WebKitWebView* related_view_;  // compared, never used
};

// Builds the window and its web view, or takes the given web view if the window answers
// no new-window request. A window made from a new-window request's configuration is shown
// when WebKit says it is ready; any other is shown at once.
base::Result<std::shared_ptr<Window>> create_shell_window(WindowSpec spec,
                                                          std::shared_ptr<RunEventQueue> events,
                                                          glib::GObjectRef<WebKitWebView> warm_view);

}  // namespace shell::gtk4
