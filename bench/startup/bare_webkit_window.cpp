// A WebKitGTK window and nothing more, showing the URL given as its argument: the floor that
// the program's start is measured against. It closes when the window is closed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>

namespace {

// The program's main window size, so both engines lay out and paint the same area.
constexpr int window_width = 1280;
constexpr int window_height = 820;

struct WidgetDestroyer {
    void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
};
// A toplevel window is owned by GTK's list of toplevels, not by a reference we hold, so it
// is released by destroying it.
using OwnedWindow = std::unique_ptr<GtkWidget, WidgetDestroyer>;

// The window stays alive for OwnedWindow to destroy once the loop has ended.
gboolean quit_on_close(GtkWidget*, GdkEvent*, gpointer) {
    gtk_main_quit();
    return TRUE;
}

OwnedWindow new_browser_window(const char* url) {
    OwnedWindow window(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(window.get()), window_width, window_height);
    g_signal_connect(window.get(), "delete-event", G_CALLBACK(quit_on_close), nullptr);
    // The new view's floating reference goes to the window, which frees it with itself.
    GtkWidget* web_view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window.get()), web_view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), url);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    OwnedWindow window = new_browser_window(argv[1]);
    gtk_widget_show_all(window.get());
    gtk_main();
    return 0;
}
