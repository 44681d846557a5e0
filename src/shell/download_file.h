#pragma once

#include <filesystem>

#include "base/result.h"
#include "shell/private_folder.h"

namespace shell {

// One download on its way from the save dialog to the disk. The web engine writes it inside
// a folder only this user can enter, made beside the user's choice so that the final rename
// stays on one file system, and only the whole file it wrote there is renamed to that
// choice. The folder goes, with whatever is left in it, when this object goes.
class DownloadFile {
public:
    // For `target`, the user's choice. A file already there may be replaced: the save dialog
    // has asked.
    static base::Result<DownloadFile> create(const std::filesystem::path& target);

    const std::filesystem::path& target() const { return target_; }
    // Where the engine is to write.
    const std::filesystem::path& unfinished() const { return unfinished_; }

    // The engine has written the whole file: moves it to the user's choice, provided it is
    // a regular file of this user (a link is never followed).
    base::Status complete();

private:
    DownloadFile(PrivateFolder folder, std::filesystem::path target, bool may_replace);

    PrivateFolder folder_;
    std::filesystem::path target_;
    std::filesystem::path unfinished_;
    bool may_replace_;
};

}  // namespace shell
