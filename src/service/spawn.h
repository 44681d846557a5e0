#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "service/child_process.h"

namespace service {

struct EnvironmentVariable {
    std::string name;
    std::string value;

    bool operator==(const EnvironmentVariable&) const = default;
};

// How to start a program. The environment is the child's whole environment: nothing of
// the shell's own is passed unless it is listed here.
struct ProcessDescription {
    std::filesystem::path program;            // started as it is; no search path
    std::vector<std::string> arguments;       // after argument 0, which is the program
    std::filesystem::path working_directory;  // the shell's own when empty
    std::vector<EnvironmentVariable> environment;
};

// Starts the described program with a new pipe on each of its standard streams. The child
// starts with an empty signal mask and SIGPIPE at its default action, and with its three
// standard streams as its only open descriptors. Failure: the operating system's error.
base::Result<ChildProcess> spawn_with_pipes(const ProcessDescription& description);

}  // namespace service
