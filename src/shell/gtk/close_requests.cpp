#include "shell/gtk/close_requests.h"

#include "shell/glib/signal_connection.h"

namespace shell::gtk {
namespace {

// Returning FALSE lets GTK go on as usual: a close request is never vetoed.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer share) {
    webkitgtk::report_close_request(glib::shared_data<webkitgtk::WindowContext>(share));
    return FALSE;
}

}  // namespace

void connect_close_requests(const std::shared_ptr<webkitgtk::WindowContext>& context) {
    glib::connect_shared(context->window, "delete-event", G_CALLBACK(on_delete), context);
}

}  // namespace shell::gtk
