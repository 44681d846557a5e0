#include "shell/gtk/ready_to_show.h"

#include "shell/glib/signal_connection.h"

namespace shell::gtk {
namespace {

// WebKitGTK does not say which features the page named; a position at the origin is
// taken as none.
void on_ready_to_show(WebKitWebView* web_view, gpointer share) {
    GtkWindow* window = glib::shared_data<webkit::WindowContext>(share).window;
    GdkRectangle geometry{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(web_view),
                                          &geometry);
    if (geometry.x != 0 || geometry.y != 0) gtk_window_move(window, geometry.x, geometry.y);
    gtk_widget_show_all(GTK_WIDGET(window));
}

}  // namespace

void show_when_ready(const std::shared_ptr<webkit::WindowContext>& context) {
    glib::connect_shared(context->web_view, "ready-to-show", G_CALLBACK(on_ready_to_show), context);
}

}  // namespace shell::gtk
