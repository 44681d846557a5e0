#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <utility>

#include "shell/glib/gobject_ref.h"
#include "shell/webkitgtk/webkit_api.h"
#include "shell/window.h"

namespace shell::webkitgtk {

// A top-level GTK window holding one web view. GTK keeps the window until it is closed;
// this handle only keeps the objects' memory valid while the program holds it.
class WebViewWindow final : public Window {
public:
    WebViewWindow(std::string label, GtkWindow* window, WebKitWebView* web_view,
                  WebKitWebView* related_view)
        : label_(std::move(label)),
          window_(window),
          web_view_(web_view),
          related_view_(related_view) {}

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

}  // namespace shell::webkitgtk
