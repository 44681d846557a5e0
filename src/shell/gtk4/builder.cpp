#include <glib.h>

#include <memory>
#include <string>
#include <utility>

#include "shell/app.h"
#include "shell/glib/runtime_dir.h"
#include "shell/gtk4/default_icon.h"
#include "shell/gtk4/display.h"
#include "shell/gtk4/toolkit.h"
#include "shell/webkitgtk/web_app.h"

namespace shell {

base::Result<std::unique_ptr<App>> Builder::build(const Context& context) && {
    // First: GTK takes the window class from it at initialisation, and the desktop entry's
    // StartupWMClass and the icon name must agree with that class.
    g_set_prgname(CORVEL_PROGRAM_NAME);
    // Before the toolkit or WebKit can ask GLib for the runtime folder.
    auto runtime_dir = glib::RuntimeDir::for_this_run();
    if (auto display = gtk4::open_display(); !display) return std::move(display).error();
    if (auto icon = gtk4::set_default_window_icon(context, CORVEL_PROGRAM_NAME); !icon) {
        return std::move(icon).error();
    }
    g_set_application_name(std::string(context.product_name).c_str());
    return std::unique_ptr<App>(std::make_unique<webkitgtk::WebApp>(
        std::move(hook_), context, std::move(runtime_dir), gtk4::toolkit()));
}

}  // namespace shell
