#pragma once

#include <mutex>
#include <utility>

namespace service {

// A value that is only reached while its lock is held.
template <typename T>
class Guarded {
public:
    explicit Guarded(T value) : value_(std::move(value)) {}

    // Runs the work on the value under the lock, and returns what the work returns.
    template <typename Work>
    decltype(auto) with(Work&& work) {
        std::lock_guard lock(mutex_);
        return std::forward<Work>(work)(value_);
    }

private:
    std::mutex mutex_;
    T value_;
};

}  // namespace service
