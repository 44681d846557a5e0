#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "shell/webkitgtk/downloads.h"

namespace shell::webkitgtk {

// What a save dialog answers: `choose` is called once, with the first answer given.
class SaveAnswer {
public:
    explicit SaveAnswer(SaveChoice choose) : choose_(std::move(choose)) {}
    void give(std::optional<std::filesystem::path> chosen);

private:
    SaveChoice choose_;  // emptied once it has been called
};

struct SaveChooser {
    GtkWidget* dialog;
    std::shared_ptr<SaveAnswer> answer;
};

// The file chooser of a save, made alike in GTK 3 and GTK 4: "Save File", modal to `parent`
// and gone with it, Save as its default answer; one destroyed without an answer (with its
// window, say) answers that the save is cancelled. The toolkit sets its folder and name, and
// gives the answer from its "response" signal.
SaveChooser new_save_chooser(GtkWindow* parent, SaveChoice choose);

}  // namespace shell::webkitgtk
