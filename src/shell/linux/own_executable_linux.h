#pragma once

#include <filesystem>

namespace shell::os {

// This process's executable file, as a path that leads to it through any symbolic links.
std::filesystem::path own_executable();

}  // namespace shell::os
