#include "shell/stale_download_folders.h"

#include <fcntl.h>

#include <string>

#include "base/unique_fd.h"
#include "shell/folder_entries.h"
#include "shell/private_folder.h"

namespace shell {

void remove_stale_download_folders(const std::filesystem::path& folder) {
    base::UniqueFd parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return;
    for (const std::string& name : folder_entries(parent.get())) {
        if (!is_private_folder_name(name)) continue;
        // Taken, it goes at once with whatever it holds; one that is not ours is refused.
        auto stale = PrivateFolder::take(parent.get(), name);
    }
}

}  // namespace shell
