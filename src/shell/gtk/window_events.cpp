#include "shell/gtk/window_events.h"

#include "shell/glib/signal_connection.h"

namespace shell::gtk {
namespace {

void report(const webkit::WindowContext& context, WindowEventKind kind) {
    context.events->deliver(WindowEvent{context.label, kind});
}

// Returning FALSE lets GTK go on as usual: a close request is never vetoed.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer share) {
    report(glib::shared_data<webkit::WindowContext>(share), WindowEventKind::close_requested);
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer share) {
    report(glib::shared_data<webkit::WindowContext>(share), WindowEventKind::destroyed);
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer share) {
    auto& context = glib::shared_data<webkit::WindowContext>(share);
    const bool moved = webkit::remember_position(context, Position{event->x, event->y});
    const bool resized = webkit::remember_size(context, Size{event->width, event->height});
    if (moved) report(context, WindowEventKind::moved);
    if (resized) report(context, WindowEventKind::resized);
    return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer share) {
    report(glib::shared_data<webkit::WindowContext>(share), WindowEventKind::focused);
    return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer share) {
    report(glib::shared_data<webkit::WindowContext>(share), WindowEventKind::unfocused);
    return FALSE;
}

// Closing through GTK runs the same path as the window manager's close button.
void on_page_close(WebKitWebView*, gpointer share) {
    gtk_window_close(glib::shared_data<webkit::WindowContext>(share).window);
}

}  // namespace

void connect_window_events(const std::shared_ptr<webkit::WindowContext>& context) {
    GtkWindow* window = context->window;
    glib::connect_shared(window, "delete-event", G_CALLBACK(on_delete), context);
    glib::connect_shared(window, "destroy", G_CALLBACK(on_destroy), context);
    glib::connect_shared(window, "configure-event", G_CALLBACK(on_configure), context);
    glib::connect_shared(window, "focus-in-event", G_CALLBACK(on_focus_in), context);
    glib::connect_shared(window, "focus-out-event", G_CALLBACK(on_focus_out), context);
    glib::connect_shared(context->web_view, "close", G_CALLBACK(on_page_close), context);
}

}  // namespace shell::gtk
