#include "shell/gtk4/window_events.h"

#include "shell/glib/signal_connection.h"

namespace shell::gtk4 {
namespace {

void report(const webkitgtk::WindowContext& context, WindowEventKind kind) {
    context.events->deliver(WindowEvent{context.label, kind});
}

// Returning FALSE lets GTK go on as usual: a close request is never vetoed.
gboolean on_close_request(GtkWindow*, gpointer share) {
    report(glib::shared_data<webkitgtk::WindowContext>(share), WindowEventKind::close_requested);
    return FALSE;
}

// Closing through GTK runs the same path as the window manager's close button.
void on_page_close(WebKitWebView*, gpointer share) {
    gtk_window_close(glib::shared_data<webkitgtk::WindowContext>(share).window);
}

}  // namespace

void connect_window_events(const std::shared_ptr<webkitgtk::WindowContext>& context) {
    GtkWindow* window = context->window;
    glib::connect_shared(window, "close-request", G_CALLBACK(on_close_request), context);
    glib::connect_shared(context->web_view, "close", G_CALLBACK(on_page_close), context);
}

}  // namespace shell::gtk4
