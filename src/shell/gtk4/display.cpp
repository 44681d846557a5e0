#include "shell/gtk4/display.h"

#include <gtk/gtk.h>

namespace shell::gtk4 {

base::Status open_display() {
    // GTK 4 counts itself initialised after a first try whether or not a display opened, and
    // answers every later call with TRUE: the display itself tells.
    if (!gtk_init_check() || !gdk_display_get_default()) return base::Error("cannot open display");
    return base::Ok{};
}

}  // namespace shell::gtk4
