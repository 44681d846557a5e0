#include "shell/gtk4/save_dialog.h"

#include <memory>
#include <optional>
#include <utility>

#include "shell/glib/gobject_ref.h"
#include "shell/glib/signal_connection.h"
#include "shell/webkitgtk/save_chooser.h"

namespace shell::gtk4 {
namespace {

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
    glib::shared_data<webkitgtk::SaveAnswer>(share).give(
        response == GTK_RESPONSE_ACCEPT ? path_of(GTK_FILE_CHOOSER(chooser)) : std::nullopt);
    gtk_window_destroy(GTK_WINDOW(chooser));
}

}  // namespace

void show_save_dialog(GtkWindow* parent, const std::filesystem::path& folder,
                      const std::string& name, webkitgtk::SaveChoice choose) {
    auto [chooser, answer] = webkitgtk::new_save_chooser(parent, std::move(choose));
    GtkFileChooser* file_chooser = GTK_FILE_CHOOSER(chooser);
    auto start = glib::GObjectRef<GFile>::adopt(g_file_new_for_path(folder.c_str()));
    gtk_file_chooser_set_current_folder(file_chooser, start.get(), nullptr);
    gtk_file_chooser_set_current_name(file_chooser, name.c_str());

    glib::connect_shared(chooser, "response", G_CALLBACK(on_response), answer);
    gtk_window_present(GTK_WINDOW(chooser));
}

}  // namespace shell::gtk4
