#pragma once

#include "base/unique_fd.h"
#include "service/port_channel.h"
#include "service/service_log.h"

namespace service {

// Reads the stream to its end, so the writer never blocks on a full pipe, and hands what it
// reads to the log, which never makes the reading wait.
void drain(base::UniqueFd stream, ServiceLogSink log);

// Reads the service's standard output: sends the first announced port, closes the channel
// at the first verdict or at the end of the stream, and drains the rest.
void read_announcement(base::UniqueFd output, PortSender sender);

}  // namespace service
