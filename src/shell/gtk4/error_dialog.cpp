#include "shell/gtk4/error_dialog.h"

#include <string>

#include "shell/app.h"
#include "shell/gtk4/display.h"

namespace shell::gtk4 {
namespace {

void on_ok(GtkButton*, gpointer answered) {
    *static_cast<bool*>(answered) = true;
}

// Closing the dialog counts as "OK"; it is destroyed once the wait is over.
gboolean on_close_request(GtkWindow*, gpointer answered) {
    *static_cast<bool*>(answered) = true;
    return TRUE;
}

// The layout of GTK's message dialog: the error icon beside the text, the button below.
// GtkMessageDialog itself is a GtkDialog, which GTK 4 warns about on standard error when it
// has no parent, and a start failure has no window to be its parent.
GtkWidget* new_error_window(const std::string& title, const std::string& text, GtkWidget* ok) {
    GtkWidget* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

    GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error");
    gtk_image_set_icon_size(GTK_IMAGE(icon), GTK_ICON_SIZE_LARGE);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 50);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    GtkWidget* message = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_box_append(GTK_BOX(message), icon);
    gtk_box_append(GTK_BOX(message), label);

    gtk_widget_set_halign(ok, GTK_ALIGN_END);
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 18);
    for (auto set_margin : {gtk_widget_set_margin_top, gtk_widget_set_margin_bottom,
                            gtk_widget_set_margin_start, gtk_widget_set_margin_end}) {
        set_margin(content, 18);
    }
    gtk_box_append(GTK_BOX(content), message);
    gtk_box_append(GTK_BOX(content), ok);
    gtk_window_set_child(GTK_WINDOW(window), content);
    gtk_window_set_default_widget(GTK_WINDOW(window), ok);
    gtk_window_set_focus(GTK_WINDOW(window), ok);

    // Escape closes it, as it would GTK's dialogs.
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(keys),
        gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                         gtk_named_action_new("window.close")));
    gtk_widget_add_controller(window, keys);
    return window;
}

void on_message_ok(GtkButton*, gpointer window) {
    gtk_window_destroy(GTK_WINDOW(window));
}

}  // namespace

void show_error_message(GtkWindow* parent, const std::string& text) {
    GtkWidget* ok = gtk_button_new_with_mnemonic("_OK");
    GtkWidget* window = new_error_window("", text, ok);
    gtk_window_set_transient_for(GTK_WINDOW(window), parent);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
    g_signal_connect(ok, "clicked", G_CALLBACK(on_message_ok), window);
    gtk_window_present(GTK_WINDOW(window));
}

// GTK 4 has no gtk_dialog_run: the default main context runs here until the dialog is
// answered. A quit signal answers it too, through `showing`.
void run_error_dialog(const std::string& title, const std::string& text, GtkWindow** showing) {
    bool answered = false;
    GtkWidget* ok = gtk_button_new_with_mnemonic("_OK");
    GtkWidget* window = new_error_window(title, text, ok);
    g_signal_connect(ok, "clicked", G_CALLBACK(on_ok), &answered);
    g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), &answered);
    if (showing) *showing = GTK_WINDOW(window);
    gtk_window_present(GTK_WINDOW(window));
    while (!answered) g_main_context_iteration(nullptr, TRUE);
    if (showing) *showing = nullptr;
    g_signal_handlers_disconnect_by_data(ok, &answered);
    g_signal_handlers_disconnect_by_data(window, &answered);
    gtk_window_destroy(GTK_WINDOW(window));
    // The caller may block or end the process next: take the dialog off the screen now.
    gdk_display_flush(gdk_display_get_default());
}

void dismiss_error_dialog(GtkWindow* dialog) {
    gtk_window_close(dialog);
}

}  // namespace shell::gtk4

namespace shell {

base::Status show_error_dialog(const Context& context, const std::string& text) {
    if (auto display = gtk4::open_display(); !display) return display;
    gtk4::run_error_dialog(std::string(context.product_name), text);
    return base::Ok{};
}

}  // namespace shell
