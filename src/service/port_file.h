#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/result.h"

namespace service {

// The port saved by an earlier start in the connection file; none when there is no file.
// Failures: the operating system's error or "file content is not valid UTF-8" when the file
// cannot be read as text, the JSON reader's own message when it is not one JSON value, and
// "Invalid saved connection" when it is not a regular file (symbolic links followed), is
// larger than 64 KiB, or its "port" is not an unsigned integer from 1 to 65535.
base::Result<std::optional<std::uint16_t>> saved_port(const std::filesystem::path& connection_file);

// With no saved port, saves the announced one in the connection file in the app data
// directory; with a saved port, the announced one must be the same. Failures: the
// operating system's error from writing or renaming, and the "occupied" message.
base::Status check_or_save_port(std::optional<std::uint16_t> saved, std::uint16_t announced,
                                const std::filesystem::path& app_data_dir);

}  // namespace service
