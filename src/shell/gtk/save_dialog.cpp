#include "shell/gtk/save_dialog.h"

#include <glib.h>

#include <memory>
#include <utility>

#include "shell/glib/signal_connection.h"
#include "shell/webkitgtk/save_chooser.h"

namespace shell::gtk {
namespace {

struct SaveDialog {
    std::shared_ptr<webkitgtk::SaveAnswer> answer;
    GtkDialog* chooser = nullptr;   // valid while its handlers can run
    GtkWidget* question = nullptr;  // the replace question while it is open
    std::string replace;            // the file the user agreed to replace
};

std::string filename_of(GtkFileChooser* chooser) {
    char* filename = gtk_file_chooser_get_filename(chooser);
    std::string text = filename ? filename : "";
    g_free(filename);
    return text;
}

void on_question_response(GtkDialog* question, gint response, gpointer share) {
    auto& dialog = glib::shared_data<SaveDialog>(share);
    const char* file = static_cast<const char*>(g_object_get_data(G_OBJECT(question), "file"));
    const bool replace = response == GTK_RESPONSE_ACCEPT && file;
    if (replace) dialog.replace = file;
    gtk_widget_destroy(GTK_WIDGET(question));
    // Asked again, the chooser finds the file confirmed and answers; otherwise it stays open
    // for another name, as after GTK's own question.
    if (replace) gtk_dialog_response(dialog.chooser, GTK_RESPONSE_ACCEPT);
}

void on_question_destroy(GtkWidget*, gpointer share) {
    glib::shared_data<SaveDialog>(share).question = nullptr;
}

// GTK's question, in GTK's words, but answered through the response signal: GTK's own runs
// a nested main loop, in which a quit signal would wait for the user.
void ask_to_replace(SaveDialog& dialog, const std::shared_ptr<SaveDialog>& share,
                    const std::string& file) {
    char* name = g_filename_display_basename(file.c_str());
    char* folder_path = g_path_get_dirname(file.c_str());
    char* folder = g_filename_display_basename(folder_path);
    const auto flags = GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
    GtkWidget* question = gtk_message_dialog_new(
        GTK_WINDOW(dialog.chooser), flags, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
        "A file named \xE2\x80\x9C%s\xE2\x80\x9D already exists.  Do you want to replace it?",
        name);
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(question),
        "The file already exists in \xE2\x80\x9C%s\xE2\x80\x9D.  Replacing it will overwrite its "
        "contents.",
        folder);
    g_free(name);
    g_free(folder_path);
    g_free(folder);
    gtk_dialog_add_buttons(GTK_DIALOG(question), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace",
                           GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
    g_object_set_data_full(G_OBJECT(question), "file", g_strdup(file.c_str()), g_free);
    glib::connect_shared(question, "response", G_CALLBACK(on_question_response), share);
    glib::connect_shared(question, "destroy", G_CALLBACK(on_question_destroy), share);
    dialog.question = question;
    gtk_widget_show(question);
}

// The chooser asks this before it accepts an existing file.
GtkFileChooserConfirmation on_confirm_overwrite(GtkFileChooser* chooser, gpointer share) {
    auto& dialog = glib::shared_data<SaveDialog>(share);
    const std::string file = filename_of(chooser);
    if (!file.empty() && file == dialog.replace) {
        return GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
    }
    if (!file.empty() && !dialog.question) {
        ask_to_replace(dialog, *static_cast<std::shared_ptr<SaveDialog>*>(share), file);
    }
    return GTK_FILE_CHOOSER_CONFIRMATION_SELECT_AGAIN;
}

void on_chooser_response(GtkDialog* chooser, gint response, gpointer share) {
    auto& dialog = glib::shared_data<SaveDialog>(share);
    const std::string file =
        response == GTK_RESPONSE_ACCEPT ? filename_of(GTK_FILE_CHOOSER(chooser)) : "";
    if (file.empty()) {
        dialog.answer->give(std::nullopt);
    } else {
        dialog.answer->give(std::filesystem::path(file));
    }
    gtk_widget_destroy(GTK_WIDGET(chooser));
}

}  // namespace

void show_save_dialog(GtkWindow* parent, const std::filesystem::path& folder,
                      const std::string& name, webkitgtk::SaveChoice choose) {
    auto [chooser, answer] = webkitgtk::new_save_chooser(parent, std::move(choose));
    GtkFileChooser* file_chooser = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_local_only(file_chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
    gtk_file_chooser_set_current_folder(file_chooser, folder.c_str());
    gtk_file_chooser_set_current_name(file_chooser, name.c_str());

    auto dialog = std::make_shared<SaveDialog>();
    dialog->answer = std::move(answer);
    dialog->chooser = GTK_DIALOG(chooser);
    glib::connect_shared(chooser, "confirm-overwrite", G_CALLBACK(on_confirm_overwrite), dialog);
    glib::connect_shared(chooser, "response", G_CALLBACK(on_chooser_response), dialog);
    gtk_widget_show(chooser);
}

}  // namespace shell::gtk
