/*
 * Makes the save dialog and ties a shared SaveAnswer to its destroy signal, so the save's choice
 * is called once. It gets the toolkit's answer from "response", or nullopt if the dialog is
 * destroyed first.
 */
#include "shell/webkitgtk/save_chooser.h"

#include <utility>

#include "shell/glib/signal_connection.h"

namespace shell::webkitgtk {
namespace {

void on_destroy(GtkWidget*, gpointer share) {
    glib::shared_data<SaveAnswer>(share).give(std::nullopt);
}

}  // namespace

void SaveAnswer::give(std::optional<std::filesystem::path> chosen) {
    if (!choose_) return;
    // choose_ is emptied before it is called, so a give reached again during the call returns at
    // once.
    std::exchange(choose_, {})(std::move(chosen));
}

SaveChooser new_save_chooser(GtkWindow* parent, SaveChoice choose) {
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new("Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    auto answer = std::make_shared<SaveAnswer>(std::move(choose));
    glib::connect_shared(dialog, "destroy", G_CALLBACK(on_destroy), answer);
    return {dialog, std::move(answer)};
}

}  // namespace shell::webkitgtk
