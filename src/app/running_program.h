#pragma once

#include <memory>

#include "app/service_watch.h"
#include "base/unique_fd.h"
#include "service/backend.h"

namespace app {

// What the program holds from the end of a successful start until the process ends. The
// process ends without running destructors, so `stop` is the written teardown: the watch
// first, so that nothing is started again, then the service. The operating system releases
// the instance lock with the process.
struct RunningProgram {
    base::UniqueFd instance_lock;
    std::unique_ptr<service::Backend> backend;
    std::unique_ptr<ServiceWatch> watch;

    void stop() {
        watch->stop();
        backend->stop();
    }
};

}  // namespace app
