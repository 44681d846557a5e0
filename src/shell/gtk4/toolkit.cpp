#include "shell/gtk4/toolkit.h"

#include "shell/gtk4/error_dialog.h"
#include "shell/gtk4/save_dialog.h"
#include "shell/gtk4/window_events.h"
#include "shell/gtk4/x11_window.h"

namespace shell::gtk4 {
namespace {

// The window the web view is shown in, or null once it has been taken out of it.
GtkWindow* window_showing(WebKitWebView* web_view) {
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(web_view));
    return root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

GtkWindow* new_window(const WindowSettings& settings, WebKitWebView* web_view) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    label_window(window, settings.label);
    if (!settings.title.empty()) gtk_window_set_title(window, settings.title.c_str());
    if (settings.inner_size) {
        gtk_window_set_default_size(window, settings.inner_size->width, settings.inner_size->height);
    }
    if (settings.min_inner_size) {
        gtk_widget_set_size_request(GTK_WIDGET(web_view), settings.min_inner_size->width,
                                    settings.min_inner_size->height);
    }
    if (settings.position) place_window(window, *settings.position);
    gtk_window_set_child(window, GTK_WIDGET(web_view));
    return window;
}

void present(GtkWindow* window) {
    gtk_window_present(window);
}

}  // namespace

const webkit::Toolkit& toolkit() {
    static const webkit::Toolkit calls{
        .new_window = new_window,
        .place = place_window,
        .present = present,
        .connect_window_events = connect_window_events,
        .save_dialog = {window_showing, show_save_dialog, show_error_message},
    };
    return calls;
}

}  // namespace shell::gtk4
