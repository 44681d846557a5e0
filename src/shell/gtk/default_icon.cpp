#include "shell/gtk/default_icon.h"

#include <gtk/gtk.h>

#include <cstddef>

#include "shell/glib/gobject_ref.h"

namespace shell::gtk {

base::Status set_default_window_icon(const Context& context) {
    constexpr int bytes_per_pixel = 4;
    const int side = context.default_window_icon_size;
    const auto expected_bytes = static_cast<std::size_t>(side) * side * bytes_per_pixel;
    if (side <= 0 || context.default_window_icon.size() != expected_bytes) {
        return base::Error("the default window icon does not match its size");
    }
    GBytes* pixels =
        g_bytes_new(context.default_window_icon.data(), context.default_window_icon.size());
    auto icon = glib::GObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
        pixels, GDK_COLORSPACE_RGB, TRUE, 8, side, side, side * bytes_per_pixel));
    g_bytes_unref(pixels);
    gtk_window_set_default_icon(icon.get());
    return base::Ok{};
}

}  // namespace shell::gtk
