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
    void stop() const;

    // Takes the shell's ends of the service's standard output and standard error, for the
    // readers; the process and its standard input stay here for `stop`.
    OutputPipes take_output_pipes();

private:
    // Empty once `stop` has taken the process.
    mutable Guarded<std::optional<ChildProcess>> child;
};

}  // namespace service
