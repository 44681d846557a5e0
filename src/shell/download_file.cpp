#include "shell/download_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "shell/file_move_linux.h"

namespace shell {
namespace {

// The engine's name inside the private folder: short, whatever the user's choice, since the
// engine adds its own suffix for the file it is writing.
constexpr const char* unfinished_name = "download";

bool exists_in(int folder, const std::filesystem::path& name) {
    struct stat facts = {};
    return ::fstatat(folder, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

DownloadFile::DownloadFile(PrivateFolder folder, std::filesystem::path target, bool may_replace)
    : folder_(std::move(folder)),
      target_(std::move(target)),
      unfinished_(target_.parent_path() / folder_.name() / unfinished_name),
      may_replace_(may_replace) {}

base::Result<DownloadFile> DownloadFile::create(const std::filesystem::path& target) {
    auto folder = PrivateFolder::make(target.parent_path().string());
    if (!folder) return std::move(folder).error();
    const bool may_replace = exists_in(folder->parent(), target.filename());
    return DownloadFile(std::move(folder).value(), target, may_replace);
}

base::Status DownloadFile::complete() {
    struct stat facts = {};
    if (::fstatat(folder_.fd(), unfinished_name, &facts, AT_SYMLINK_NOFOLLOW) != 0) {
        return base::os_error(errno);
    }
    if (!S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid()) {
        return base::Error("the downloaded file is not a regular file of this user");
    }
    return move_into_place(folder_.fd(), unfinished_name, folder_.parent(),
                           target_.filename().c_str(), may_replace_);
}

}  // namespace shell
