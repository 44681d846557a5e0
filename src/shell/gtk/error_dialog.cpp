#include "shell/gtk/error_dialog.h"

#include <gtk/gtk.h>

#include <string>

#include "shell/app.h"
#include "shell/gtk/display.h"

namespace shell::gtk {

void run_error_dialog(const std::string& title, const std::string& text, GtkWindow** showing) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    if (showing) *showing = GTK_WINDOW(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    if (showing) *showing = nullptr;
    gtk_widget_destroy(dialog);
    // The caller may block or end the process next: take the dialog off the screen now.
    gdk_display_flush(gdk_display_get_default());
}

void dismiss_error_dialog(GtkWindow* dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
}

void show_error_message(GtkWindow* parent, const std::string& text) {
    const auto flags = GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
    GtkWidget* dialog = gtk_message_dialog_new(parent, flags, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
                                               "%s", text.c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(dialog);
}

}  // namespace shell::gtk

namespace shell {

base::Status show_error_dialog(const Context& context, const std::string& text) {
    if (auto display = gtk::open_display(); !display) return display;
    gtk::run_error_dialog(std::string(context.product_name), text);
    return base::Ok{};
}

}  // namespace shell
