#pragma once

#include <filesystem>

namespace shell {

// Removes from `folder` the private folders of downloads that a program which was killed
// left behind: only this user's folders of that name pattern, mode 0700, reached without
// following a link, whose download no running program holds.
void remove_stale_download_folders(const std::filesystem::path& folder);

}  // namespace shell
