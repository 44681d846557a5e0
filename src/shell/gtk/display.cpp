#include "shell/gtk/display.h"

#include <gtk/gtk.h>

namespace shell::gtk {

base::Status open_display() {
    if (!gtk_init_check(nullptr, nullptr)) return base::Error("cannot open display");
    return base::Ok{};
}

}  // namespace shell::gtk
