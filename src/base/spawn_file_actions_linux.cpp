#include <unistd.h>

#include "base/spawn_file_actions.h"

namespace base {

int SpawnFileActions::close_all_but_standard_streams() {
    return ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
}

}  // namespace base
