#include "shell/gtk4/save_dialog.h"

#include <memory>
#include <optional>
#include <utility>

#include "shell/glib/gobject_ref.h"
#include "shell/glib/signal_connection.h"

namespace shell::gtk4 {
namespace {

struct SaveDialog {
    webkitgtk::SaveChoice choose;  // emptied once it has been called
};

void answer(SaveDialog& dialog, std::optional<std::filesystem::path> chosen) {
    if (!dialog.choose) return;
    std::exchange(dialog.choose, {})(std::move(chosen));
}

// The chosen file's local path; none for a file elsewhere (a network share, say).
std::optional<std::filesystem::path> path_of(GtkFileChooser* chooser) {
    auto file = glib::GObjectRef<GFile>::adopt(gtk_file_chooser_get_file(chooser));
    char* path = file ? g_file_get_path(file.get()) : nullptr;
    if (!path) return std::nullopt;
    std::filesystem::path chosen(path);
    g_free(path);
    return chosen;
}

void on_response(GtkDialog* chooser, int response, gpointer share) {
    answer(glib::shared_data<SaveDialog>(share),
           response == GTK_RESPONSE_ACCEPT ? path_of(GTK_FILE_CHOOSER(chooser)) : std::nullopt);
    gtk_window_destroy(GTK_WINDOW(chooser));
}

// A dialog that goes without an answer (with its window, say) counts as cancelled.
void on_destroy(GtkWidget*, gpointer share) {
    answer(glib::shared_data<SaveDialog>(share), std::nullopt);
}

}  // namespace

void show_save_dialog(GtkWindow* parent, const std::filesystem::path& folder,
                      const std::string& name, webkitgtk::SaveChoice choose) {
    GtkWidget* chooser =
        gtk_file_chooser_dialog_new("Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(chooser), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* file_chooser = GTK_FILE_CHOOSER(chooser);
    auto start = glib::GObjectRef<GFile>::adopt(g_file_new_for_path(folder.c_str()));
    gtk_file_chooser_set_current_folder(file_chooser, start.get(), nullptr);
    gtk_file_chooser_set_current_name(file_chooser, name.c_str());

    auto dialog = std::make_shared<SaveDialog>();
    dialog->choose = std::move(choose);
    glib::connect_shared(chooser, "response", G_CALLBACK(on_response), dialog);
    glib::connect_shared(chooser, "destroy", G_CALLBACK(on_destroy), dialog);
    gtk_window_present(GTK_WINDOW(chooser));
}

}  // namespace shell::gtk4
