#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

// What the shell and the local caption service agree on, in one place.
namespace service {

// The service's standard output announces readiness with this at the very start of a line,
// followed by its port in decimal.
inline constexpr std::string_view announcement_prefix = "Presentation computer: http://localhost:";

// Written once to the service's standard input to ask it to end.
inline constexpr std::string_view shutdown_line = "OV_SHUTDOWN\n";

// The only variables of the shell's environment that reach the service, in this order.
inline constexpr std::array<std::string_view, 9> passed_environment = {
    "HOME", "TMPDIR", "LANG", "USERPROFILE", "SystemRoot", "TEMP", "TMP", "LOCALAPPDATA", "APPDATA",
};

// Settings given to the service, set after the passed environment in this order.
inline constexpr std::string_view data_dir_setting = "STAGE_DATA_DIR";
inline constexpr std::string_view static_dir_setting = "STAGE_STATIC_DIR";
inline constexpr std::string_view port_setting = "STAGE_PORT";
// The secret of one start of the service: only a request that carries it, as the cookie
// below, is the program's own. Never on a command line, in a URL or in a file.
inline constexpr std::string_view access_token_setting = "STAGE_ACCESS_TOKEN";
inline constexpr std::string_view access_cookie_name = "stage_access";
inline constexpr std::size_t access_token_bytes = 32;

// The runtime folder in the resource directory, and the files in it, relative to it.
inline constexpr std::string_view runtime_folder_name = "runtime";
inline constexpr std::string_view node_path = "node";
inline constexpr std::string_view service_script_path = "scripts/desktop-service.mjs";
inline constexpr std::string_view preload_module_path = "desktop-runtime.mjs";
inline constexpr std::string_view web_ui_entry_path = "dist/index.html";

// The files a launch needs, in the order they are checked.
inline constexpr std::array<std::string_view, 4> required_runtime_files = {
    node_path,
    service_script_path,
    preload_module_path,
    web_ui_entry_path,
};

// Files and folders in the app data directory.
inline constexpr std::string_view connection_file_name = "connection.json";
inline constexpr std::string_view connection_twin_name = "connection.json.new";
inline constexpr std::string_view presentations_folder_name = "presentations";

// How long the service may take to announce its port after the launch.
inline constexpr std::chrono::seconds announcement_wait_limit{15};

// How long the service may take to end after the shutdown line, and how often that is checked.
inline constexpr std::chrono::seconds shutdown_grace{3};
inline constexpr std::chrono::milliseconds exit_poll_interval{30};

}  // namespace service
