#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace shell::os {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
using HomeLookup = std::function<std::optional<std::string>()>;

// The per-user data directory named by `identifier`, by the XDG base directory rules:
// $XDG_DATA_HOME when it is absolute, else $HOME/.local/share, where a HOME that is unset
// or not absolute gives way to the user database's home directory.
base::Result<std::filesystem::path> app_data_dir_for(std::string_view identifier,
                                                     const EnvironmentLookup& environment,
                                                     const HomeLookup& user_database_home);

// The per-user state directory named by `identifier`, by the same rules: $XDG_STATE_HOME
// when it is absolute, else $HOME/.local/state.
base::Result<std::filesystem::path> app_state_dir_for(std::string_view identifier,
                                                      const EnvironmentLookup& environment,
                                                      const HomeLookup& user_database_home);

// share/<program_name> beside the folder of the real executable (symbolic links resolved),
// as an absolute path without "." or ".." in it.
base::Result<std::filesystem::path> resource_dir_for(const std::filesystem::path& executable,
                                                     std::string_view program_name);

// The lookups of the running process.
std::optional<std::string> process_environment(const char* name);
std::optional<std::string> user_database_home();

}  // namespace shell::os
