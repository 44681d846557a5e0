#pragma once

#include "base/result.h"
#include "shell/context.h"

namespace shell::gtk {

// Makes the context's icon the one every window shows.
base::Status set_default_window_icon(const Context& context);

}  // namespace shell::gtk
