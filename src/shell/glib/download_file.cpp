#include "shell/glib/download_file.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "base/stderr_line.h"
#include "shell/glib/file_move_linux.h"

namespace shell::glib {
namespace {

// A hidden name beside the target that nothing else uses; the engine is told not to
// overwrite, so should the name be taken after all the download fails rather than
// destroying a file.
std::filesystem::path temporary_beside(const std::filesystem::path& target) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", g_random_int(), g_random_int());
    return target.parent_path() / (std::string(".corvel-download-") + suffix + ".part");
}

void remove_quietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

void choose_target(DownloadFile& file, const std::filesystem::path& target) {
    std::error_code error;
    file.target = target;
    file.may_replace = std::filesystem::exists(std::filesystem::symlink_status(target, error));
    file.temporary = temporary_beside(target);
}

void note_failure(DownloadFile& file, const GError* error, bool cancelled) {
    file.failed = true;
    if (!file.temporary.empty() && !cancelled) {
        base::write_stderr_line(std::string("Corvel preview: download failed, nothing saved: ") +
                                (error ? error->message : ""));
    }
}

void finish(DownloadFile& file) {
    if (file.temporary.empty()) return;
    const std::filesystem::path temporary = std::exchange(file.temporary, {});
    if (file.failed) {
        remove_quietly(temporary);
        return;
    }
    if (auto moved = move_into_place(temporary, file.target, file.may_replace); !moved) {
        remove_quietly(temporary);
        base::write_stderr_line("Corvel preview: download not saved as " + file.target.string() +
                                ": " + moved.error().text());
    }
}

}  // namespace shell::glib
