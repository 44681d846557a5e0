#pragma once

#include <glib.h>

#include <filesystem>

namespace shell::glib {

// One download on its way from the save dialog to the disk. The web engine writes it under a
// hidden name beside the user's choice, and only a whole file is renamed to that choice.
struct DownloadFile {
    std::filesystem::path target;     // the user's choice
    std::filesystem::path temporary;  // what the engine writes; empty until the user has chosen
    bool may_replace = false;         // the dialog confirmed replacing the file at `target`
    bool failed = false;
};

// Takes the user's choice and names the temporary file the engine is to write. A file already
// at `target` may be replaced: the dialog has asked.
void choose_target(DownloadFile& file, const std::filesystem::path& target);

// The engine gave up. Anything but the user's (or our own) cancellation is said on standard
// error; nothing is saved.
void note_failure(DownloadFile& file, const GError* error, bool cancelled);

// The engine is done with the file: a whole one is moved into place, whatever else is
// removed. Said on standard error when the move fails.
void finish(DownloadFile& file);

}  // namespace shell::glib
