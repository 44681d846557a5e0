#include "shell/glib/download_folder.h"

#include <glib.h>

#include <system_error>

namespace shell::glib {

std::filesystem::path download_folder_for(const char* xdg_download_dir,
                                          const std::filesystem::path& home) {
    std::error_code error;
    if (xdg_download_dir && *xdg_download_dir &&
        std::filesystem::is_directory(xdg_download_dir, error)) {
        return xdg_download_dir;
    }
    return home;
}

std::filesystem::path download_folder() {
    return download_folder_for(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir());
}

}  // namespace shell::glib
