#pragma once

#include <string>
#include <vector>

namespace shell {

// The names in the folder open at `folder`, without "." and "..": empty when it cannot be
// read. The descriptor stays the caller's.
std::vector<std::string> folder_entries(int folder);

}  // namespace shell
