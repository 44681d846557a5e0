#include "shell/gtk4/display.h"

#include <gtk/gtk.h>

#include "shell/linux/gpu_rendering_linux.h"

namespace shell::gtk4 {

base::Status open_display() {
    // Without a GPU, GTK's default GL renderer draws through a software GL, which costs the
    // program about 85 MiB more than cairo and shows the page later. GTK reads the renderer
    // from the environment only; one the user chose stays.
    const char* chosen = g_getenv("GSK_RENDERER");
    if ((!chosen || !*chosen) && !os::gpu_rendering_available())
        g_setenv("GSK_RENDERER", "cairo", TRUE);
    // GTK 4 counts itself initialised after a first try whether or not a display opened, and
    // answers every later call with TRUE: the display itself tells.
    if (!gtk_init_check() || !gdk_display_get_default()) return base::Error("cannot open display");
    return base::Ok{};
}

}  // namespace shell::gtk4
