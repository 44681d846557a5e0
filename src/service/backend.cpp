/*
 * Keeps the service's child process in a locked optional, so that `stop`, `take_ended`, `release`
 * and `adopt` each empty or fill it under the lock and only one caller acts on a given process.
 * Stopping takes the process out of the slot, hands its input to the shutdown request, and checks
 * for its end until the grace deadline, when it kills it. The destructor calls `stop`, so whatever
 * is still owned is shut down.
 */
#include "service/backend.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "service/contract.h"
#include "service/shutdown_request.h"

namespace service {
namespace {

// Waits out the grace period for the process to end by itself, then kills it. Either way
// it is reaped, so it does not stay defunct.
void end_within_grace(ChildProcess& process) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + shutdown_grace;
    while (true) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            process.kill();
            process.wait();
            return;
        }
        if (process.try_wait()) return;
        // Sleeps for the poll interval or the time left, whichever is shorter: with 10 ms left the
        // wait is 10 ms, not 30, so the kill is not late.
        process.await_end(std::min<Clock::duration>(exit_poll_interval, deadline - now));
    }
}

}  // namespace

Backend::Backend(ChildProcess process) : child(std::move(process)) {}

Backend::~Backend() {
    stop();
}

void Backend::stop() {
    child.with([](std::optional<ChildProcess>& owned) {
        if (!owned) return;
        // Emptying the slot before the slow shutdown means a second `stop` finds nothing. The lock
        // is still held for the whole grace period, so other calls wait up to three seconds.
        ChildProcess process = std::move(*owned);
        owned.reset();
        request_shutdown(std::move(process.input));
        end_within_grace(process);
    });
}

int Backend::end_fd() {
    return child.with(
        [](std::optional<ChildProcess>& owned) { return owned ? owned->end_fd() : -1; });
}

std::optional<std::optional<int>> Backend::take_ended() {
    return child.with([](std::optional<ChildProcess>& owned) -> std::optional<std::optional<int>> {
        if (!owned || !owned->try_wait()) return std::nullopt;
        // The status is read before `reset` destroys the process; it is already reaped, so its
        // destructor neither kills nor waits.
        const std::optional<int> status = owned->exit_status();
        owned.reset();
        return status;
    });
}

void Backend::adopt(ChildProcess process) {
    // Stopping first leaves the slot empty, so the assignment below constructs a new process
    // instead of move-assigning over the old one, which would kill it without the grace period.
    stop();
    child.with([&process](std::optional<ChildProcess>& owned) { owned = std::move(process); });
}

std::optional<ChildProcess> Backend::release() {
    return child.with([](std::optional<ChildProcess>& owned) { return std::exchange(owned, {}); });
}

OutputPipes Backend::take_output_pipes() {
    return child.with([](std::optional<ChildProcess>& owned) {
        if (!owned) return OutputPipes{};
        return OutputPipes{std::move(owned->output), std::move(owned->error)};
    });
}

}  // namespace service
