#include "shell/gtk4/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

#include <memory>
#include <utility>

#include "shell/glib/signal_connection.h"

namespace shell::gtk4 {
namespace {

// The window's X11 surface, or null on another display or before it is realized.
GdkSurface* x11_surface_of(GtkWidget* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    return surface && GDK_IS_X11_SURFACE(surface) ? surface : nullptr;
}

Display* xdisplay_of(GdkSurface* surface) {
    return gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
}

// GTK's realize handler has made the surface; the window manager reads the role when the
// window is mapped, after this.
void on_realize(GtkWidget* window, gpointer share) {
    GdkSurface* surface = x11_surface_of(window);
    if (!surface) return;
    const auto& label = glib::shared_data<const std::string>(share);
    const Atom role =
        gdk_x11_get_xatom_by_name_for_display(gdk_surface_get_display(surface), "WM_WINDOW_ROLE");
    XChangeProperty(xdisplay_of(surface), gdk_x11_surface_get_xid(surface), role, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(label.data()),
                    static_cast<int>(label.size()));
}

// Asked of a mapped window, the window manager moves its frame, as it would for GTK 3's
// gtk_window_move.
void on_map(GtkWidget* window, gpointer share) {
    GdkSurface* surface = x11_surface_of(window);
    if (!surface) return;
    const auto& position = glib::shared_data<const Position>(share);
    XMoveWindow(xdisplay_of(surface), gdk_x11_surface_get_xid(surface), position.x, position.y);
}

}  // namespace

void label_window(GtkWindow* window, const std::string& label) {
    glib::connect_shared(window, "realize", G_CALLBACK(on_realize),
                         std::make_shared<const std::string>(label));
}

void place_window(GtkWindow* window, Position position) {
    glib::connect_shared(window, "map", G_CALLBACK(on_map),
                         std::make_shared<const Position>(position));
}

}  // namespace shell::gtk4
