#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace app {

base::Result<base::UniqueFd> take_instance_lock(const std::filesystem::path& app_data_dir) {
    const std::filesystem::path path = app_data_dir / "instance.lock";
    // Close-on-exec, so the caption service never holds the lock after the shell has gone.
    base::UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!file.valid()) return base::os_error(errno);
    // Whether another copy holds the lock or the request itself failed, no second copy
    // may start; the operating system's reason would only mislead.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return base::Error("Another Corvel preview instance is already running");
    }
    return file;
}

}  // namespace app
