#pragma once

#include <system_error>
#include <thread>
#include <utility>

#include "base/result.h"

namespace service {

// Starts the work on a thread that nobody joins: it ends by itself. Failure: the thread
// could not be created (the operating system's error).
template <typename Work>
base::Status start_detached(Work work) {
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& failure) {
        return base::Error(failure.code().message());
    }
    return base::Ok{};
}

}  // namespace service
