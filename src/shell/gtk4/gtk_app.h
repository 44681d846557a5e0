#pragma once

#include <glib.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/webkitgtk/web_app.h"

namespace shell::gtk4 {

// The application on a GLib main loop over GTK 4's default main context. No GtkApplication:
// the instance lock alone decides whether a copy runs. GTK must be initialised before it is
// made.
class GtkApp final : public webkitgtk::WebApp {
public:
    using WebApp::WebApp;

    base::Result<std::shared_ptr<Window>> create_window(WindowSettings settings) override;

protected:
    void run_main_loop() override;
    std::vector<WebKitWebView*> window_web_views() const override;
    void quit_loop() override;
    void clear_screen() override;
    void show_dialog(const std::string& title, const std::string& text) override;
    void dismiss_dialog() override;

private:
    std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop_{g_main_loop_new(nullptr, FALSE),
                                                                   g_main_loop_unref};
    GtkWindow* showing_dialog_ = nullptr;  // the error dialog on screen, if any
};

}  // namespace shell::gtk4
