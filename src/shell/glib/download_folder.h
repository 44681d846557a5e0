#pragma once

#include <filesystem>

namespace shell::glib {

// Where a save dialog opens: the XDG download directory when it is set and is a folder, else
// the home folder.
std::filesystem::path download_folder_for(const char* xdg_download_dir,
                                          const std::filesystem::path& home);

// The same for the running process, as GLib reads the user's directories.
std::filesystem::path download_folder();

}  // namespace shell::glib
