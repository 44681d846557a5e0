#include "shell/gtk4/close_requests.h"

#include "shell/glib/signal_connection.h"

namespace shell::gtk4 {
namespace {

// Returning FALSE lets GTK go on as usual: a close request is never vetoed.
gboolean on_close_request(GtkWindow*, gpointer share) {
    webkitgtk::report_close_request(glib::shared_data<webkitgtk::WindowContext>(share));
    return FALSE;
}

}  // namespace

void connect_close_requests(const std::shared_ptr<webkitgtk::WindowContext>& context) {
    glib::connect_shared(context->window, "close-request", G_CALLBACK(on_close_request), context);
}

}  // namespace shell::gtk4
