#pragma once

#include "base/unique_fd.h"
#include "service/port_channel.h"

namespace service {

// Reads the stream to its end and discards it, so the writer never blocks on a full pipe.
void drain(base::UniqueFd stream);

// Reads the service's standard output: sends the first announced port, closes the channel
// at the first verdict or at the end of the stream, and drains the rest.
void read_announcement(base::UniqueFd output, PortSender sender);

}  // namespace service
