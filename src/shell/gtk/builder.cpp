#include <glib.h>

#include <memory>
#include <string>
#include <utility>

#include "shell/app.h"
#include "shell/gtk/default_icon.h"
#include "shell/gtk/display.h"
#include "shell/gtk/gtk_app.h"

namespace shell {

base::Result<std::unique_ptr<App>> Builder::build(const Context& context) && {
    // First, so that the window class, the desktop entry's StartupWMClass and the icon
    // name agree.
    g_set_prgname(CORVEL_PROGRAM_NAME);
    if (auto display = gtk::open_display(); !display) return std::move(display).error();
    if (auto icon = gtk::set_default_window_icon(context); !icon) return std::move(icon).error();
    g_set_application_name(std::string(context.product_name).c_str());
    return std::unique_ptr<App>(
        std::make_unique<gtk::GtkApp>(std::move(hook_), std::string(context.identifier)));
}

}  // namespace shell
