/*
 * Builds the command descriptions for Node and the caption service, and starts the service.
 * `node_command` starts from an empty environment and copies in only the allow-listed variables
 * that are set. `service_command` adds the arguments, the working directory and the data, static
 * and port settings. `launch_service` copies the command and appends the access token last before
 * spawning, so the caller's description never holds the token.
 */
#include "service/launch.h"

#include <cstdlib>

#include "service/contract.h"

namespace service {

ProcessDescription node_command(const std::filesystem::path& node) {
    ProcessDescription command;
    command.program = node;
    for (std::string_view name : passed_environment) {
        const std::string key(name);
        // Unset variables are left out.
        if (const char* value = std::getenv(key.c_str()))
            command.environment.push_back({key, value});
    }
    return command;
}

ProcessDescription service_command(const RuntimePaths& runtime, const std::string& preload_url,
                                   const std::filesystem::path& app_data_dir,
                                   std::optional<std::uint16_t> saved_port) {
    ProcessDescription command = node_command(runtime.node);
    command.working_directory = runtime.folder;
    // Node takes `--import` with the preload URL before the script path, so the preload runs
    // first.
    command.arguments = {"--import", preload_url, (runtime.folder / service_script_path).native()};
    const std::filesystem::path web_ui = runtime.folder / web_ui_entry_path;
    command.environment.push_back(
        {std::string(data_dir_setting), (app_data_dir / presentations_folder_name).native()});
    // The static directory is the folder holding the web UI entry, the runtime's `dist`.
    command.environment.push_back({std::string(static_dir_setting), web_ui.parent_path().native()});
    // No saved port is passed as "0".
    command.environment.push_back(
        {std::string(port_setting), std::to_string(saved_port.value_or(0))});
    return command;
}

base::Result<ChildProcess> launch_service(const ProcessDescription& command,
                                          std::string_view access_token) {
    ProcessDescription with_token = command;
    with_token.environment.push_back(
        {std::string(access_token_setting), std::string(access_token)});
    return spawn_with_pipes(with_token);
}

}  // namespace service
