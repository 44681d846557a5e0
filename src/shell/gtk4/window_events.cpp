#include "shell/gtk4/window_events.h"

#include "shell/glib/signal_connection.h"
#include "shell/gtk4/x11_window.h"

namespace shell::gtk4 {
namespace {

void report(const webkit::WindowContext& context, WindowEventKind kind) {
    context.events->deliver(WindowEvent{context.label, kind});
}

// Returning FALSE lets GTK go on as usual: a close request is never vetoed.
gboolean on_close_request(GtkWindow*, gpointer share) {
    report(glib::shared_data<webkit::WindowContext>(share), WindowEventKind::close_requested);
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer share) {
    report(glib::shared_data<webkit::WindowContext>(share), WindowEventKind::destroyed);
}

void on_position(webkit::WindowContext& context, Position position) {
    if (webkit::remember_position(context, position)) report(context, WindowEventKind::moved);
}

void on_layout(GdkSurface*, int width, int height, gpointer share) {
    auto& context = glib::shared_data<webkit::WindowContext>(share);
    if (webkit::remember_size(context, Size{width, height})) {
        report(context, WindowEventKind::resized);
    }
}

// The surface, whose size changes are reported, exists from here on.
void on_realize(GtkWidget* window, gpointer share) {
    glib::connect_shared(gtk_native_get_surface(GTK_NATIVE(window)), "layout",
                         G_CALLBACK(on_layout),
                         *static_cast<std::shared_ptr<webkit::WindowContext>*>(share));
}

void on_active_changed(GtkWindow* window, GParamSpec*, gpointer share) {
    report(glib::shared_data<webkit::WindowContext>(share),
           gtk_window_is_active(window) ? WindowEventKind::focused : WindowEventKind::unfocused);
}

// Closing through GTK runs the same path as the window manager's close button.
void on_page_close(WebKitWebView*, gpointer share) {
    gtk_window_close(glib::shared_data<webkit::WindowContext>(share).window);
}

}  // namespace

void connect_window_events(const std::shared_ptr<webkit::WindowContext>& context) {
    GtkWindow* window = context->window;
    glib::connect_shared(window, "close-request", G_CALLBACK(on_close_request), context);
    glib::connect_shared(window, "destroy", G_CALLBACK(on_destroy), context);
    glib::connect_shared(window, "realize", G_CALLBACK(on_realize), context);
    glib::connect_shared(window, "notify::is-active", G_CALLBACK(on_active_changed), context);
    glib::connect_shared(context->web_view, "close", G_CALLBACK(on_page_close), context);
    watch_position(window, [context](Position position) { on_position(*context, position); });
}

}  // namespace shell::gtk4
