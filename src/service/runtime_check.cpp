#include "service/runtime_check.h"

#include <system_error>

#include "service/contract.h"

namespace service {

base::Result<RuntimePaths> check_runtime(const std::filesystem::path& resource_dir) {
    const std::filesystem::path folder = resource_dir / runtime_folder_name;
    for (std::string_view file : required_runtime_files) {
        // Any failure to look at the file counts as its absence.
        std::error_code error;
        if (!std::filesystem::is_regular_file(folder / file, error)) {
            return base::Error("Bundled runtime is incomplete");
        }
    }
    return RuntimePaths{.folder = folder, .node = folder / node_path};
}

}  // namespace service
