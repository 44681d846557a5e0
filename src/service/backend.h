#pragma once

#include <optional>

#include "service/child_process.h"
#include "service/guarded.h"

namespace service {

// The shell's record of the running caption service. It owns the service's process from
// the launch until `stop`, and dropping it stops the service, so no path leaves it running.
class Backend {
public:
    explicit Backend(ChildProcess process);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Writes the shutdown line to the service, gives it the grace period to end, then kills
    // it; either way it is reaped. Any number of calls from any thread: only the first one
    // that finds the process does anything. Every failure on the way is ignored.
    void stop();

    // Takes the shell's ends of the service's standard output and standard error, for the
    // readers; the process and its standard input stay here for `stop`.
    OutputPipes take_output_pipes();

    // A descriptor that becomes readable when the service ends; -1 when none is owned.
    int end_fd();
    // When the service has ended: reaps it, lets go of it and returns its wait status (none
    // when something else reaped it). Nothing while it runs or when none is owned.
    std::optional<std::optional<int>> take_ended();
    // Lets go of the service, running or not, for the caller to end; none when none is owned.
    std::optional<ChildProcess> release();
    // Owns a service started again after the last one ended; one still owned is stopped first.
    void adopt(ChildProcess process);

private:
    // Empty once `stop` has taken the process.
    Guarded<std::optional<ChildProcess>> child;
};

}  // namespace service
