#pragma once

#include <filesystem>

#include "base/result.h"
#include "base/unique_fd.h"

namespace app {

// Takes the per-user instance lock in the app data directory; the lock lasts as long as
// the returned descriptor stays open.
base::Result<base::UniqueFd> take_instance_lock(const std::filesystem::path& app_data_dir);

}  // namespace app
