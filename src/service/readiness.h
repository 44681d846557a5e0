#pragma once

#include <chrono>
#include <cstdint>

#include "base/result.h"
#include "service/child_process.h"
#include "service/port_channel.h"
#include "service/service_log.h"

namespace service {

// Starts the two readers of the service's output, each on a detached thread of its own:
// the stderr drain, which reads standard error to its end into the service log's sink, and
// the stdout reader, which sends the first announced port on the returned channel and then
// reads on to the end, discarding. The stdout reader closes the channel without a port when
// the stream ends, or a line that is not UTF-8 text comes, before any announcement.
// Failure: a thread could not be created (the operating system's error).
base::Result<PortReceiver> start_readiness_monitor(OutputPipes pipes, ServiceLogSink error_log);

// The announced port, once it arrives within the limit.
base::Result<std::uint16_t> wait_for_port(PortReceiver& receiver,
                                          std::chrono::steady_clock::duration limit);

}  // namespace service
