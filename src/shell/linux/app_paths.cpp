#include "shell/linux/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace shell::os {
namespace {

std::optional<std::filesystem::path> absolute_path(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::filesystem::path path(*text);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// A base directory: the variable's value when it is an absolute path, else the folder
// inside the home directory.
std::optional<std::filesystem::path> base_directory(const char* variable,
                                                    const std::filesystem::path& in_home,
                                                    const EnvironmentLookup& environment,
                                                    const HomeLookup& user_database_home) {
    if (auto directory = absolute_path(environment(variable))) return directory;
    auto home = absolute_path(environment("HOME"));
    if (!home) home = absolute_path(user_database_home());
    if (!home) return std::nullopt;
    return *home / in_home;
}

// The application's own folder, named `identifier`, in a base directory; `kind` ("data",
// "state") names it in the error.
base::Result<std::filesystem::path> app_dir_in(const char* variable, const char* in_home,
                                               std::string_view kind, std::string_view identifier,
                                               const EnvironmentLookup& environment,
                                               const HomeLookup& user_database_home) {
    auto base_home = base_directory(variable, in_home, environment, user_database_home);
    if (!base_home) {
        return base::Error("cannot determine the app " + std::string(kind) + " directory");
    }
    return *base_home / identifier;
}

}  // namespace

base::Result<std::filesystem::path> app_data_dir_for(std::string_view identifier,
                                                     const EnvironmentLookup& environment,
                                                     const HomeLookup& user_database_home) {
    return app_dir_in("XDG_DATA_HOME", ".local/share", "data", identifier, environment,
                      user_database_home);
}

base::Result<std::filesystem::path> app_state_dir_for(std::string_view identifier,
                                                      const EnvironmentLookup& environment,
                                                      const HomeLookup& user_database_home) {
    return app_dir_in("XDG_STATE_HOME", ".local/state", "state", identifier, environment,
                      user_database_home);
}

base::Result<std::filesystem::path> resource_dir_for(const std::filesystem::path& executable,
                                                     std::string_view program_name) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(executable, error);
    if (error) return base::Error(error.message());
    return (real.parent_path() / ".." / "share" / program_name).lexically_normal();
}

std::optional<std::string> process_environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> user_database_home() {
    // The entry's strings live in the buffer; grow it while the entry does not fit, up to a
    // size no real entry reaches.
    constexpr std::size_t largest_buffer = 1 << 20;
    for (std::size_t size = 1024; size <= largest_buffer; size *= 2) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) continue;
        if (error != 0 || !found || !found->pw_dir) return std::nullopt;
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

}  // namespace shell::os
