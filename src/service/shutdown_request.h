#pragma once

#include "base/unique_fd.h"

namespace service {

// Writes the shutdown line to the service's standard input, whole unless the service has
// gone, and closes it, so the service reads the line and then the end of its input.
void request_shutdown(base::UniqueFd input);

}  // namespace service
