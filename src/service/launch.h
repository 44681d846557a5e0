#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "service/child_process.h"
#include "service/runtime_check.h"
#include "service/spawn.h"

namespace service {

// Runs the given Node.js executable with an environment built from nothing: only the
// allow-listed variables that are set in the shell's own environment, each byte for byte.
ProcessDescription node_command(const std::filesystem::path& node);

// The caption service's command: the runtime's `node` with the preload module and the
// service script, run in the runtime folder, told where its data and web UI lie and which
// port to take (0 lets it choose).
ProcessDescription service_command(const RuntimePaths& runtime, const std::string& preload_url,
                                   const std::filesystem::path& app_data_dir,
                                   std::optional<std::uint16_t> saved_port);

// Starts the service that `command` describes, with a pipe on each standard stream and the
// access token of this start as its last setting. Failure: the operating system's error,
// unchanged.
base::Result<ChildProcess> launch_service(const ProcessDescription& command,
                                          std::string_view access_token);

}  // namespace service
