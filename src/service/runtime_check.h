#pragma once

#include <filesystem>

#include "base/result.h"

namespace service {

// Where the launch finds the service: the runtime folder and the Node.js executable in it.
struct RuntimePaths {
    std::filesystem::path folder;
    std::filesystem::path node;
};

// Finds the runtime folder in the resource directory and checks that every file a launch
// needs is a regular file, through symbolic links. Only the kind of file counts: a `node`
// without execute permission passes here and fails at the launch.
base::Result<RuntimePaths> check_runtime(const std::filesystem::path& resource_dir);

}  // namespace service
