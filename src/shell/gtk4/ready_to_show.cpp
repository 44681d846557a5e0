#include "shell/gtk4/ready_to_show.h"

#include "shell/glib/signal_connection.h"
#include "shell/gtk4/x11_window.h"

namespace shell::gtk4 {
namespace {

// WebKitGTK does not say which features the page named; a position at the origin is
// taken as none.
void on_ready_to_show(WebKitWebView* web_view, gpointer share) {
    GtkWindow* window = glib::shared_data<webkit::WindowContext>(share).window;
    GdkRectangle geometry{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(web_view),
                                          &geometry);
    if (geometry.x != 0 || geometry.y != 0) place_window(window, {geometry.x, geometry.y});
    gtk_window_present(window);
}

}  // namespace

void show_when_ready(const std::shared_ptr<webkit::WindowContext>& context) {
    glib::connect_shared(context->web_view, "ready-to-show", G_CALLBACK(on_ready_to_show), context);
}

}  // namespace shell::gtk4
