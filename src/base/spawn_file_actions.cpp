#include "base/spawn_file_actions.h"

namespace base {

SpawnFileActions::SpawnFileActions() : failure_(::posix_spawn_file_actions_init(&actions_)) {}

SpawnFileActions::~SpawnFileActions() {
    if (failure_ == 0) ::posix_spawn_file_actions_destroy(&actions_);
}

int SpawnFileActions::change_directory(const std::filesystem::path& directory) {
    return ::posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
}

int SpawnFileActions::duplicate(int fd, int target) {
    return ::posix_spawn_file_actions_adddup2(&actions_, fd, target);
}

}  // namespace base
