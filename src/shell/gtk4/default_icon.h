#pragma once

#include <string>

#include "base/result.h"
#include "shell/context.h"

namespace shell::gtk4 {

// Makes the context's icon the one every window shows. GTK 4 takes window icons by name
// only, so the image is written to a private theme folder and registered with the display's
// icon theme as `name`. Should that folder not take the file, windows keep GTK's default
// icon; the only error is an image that does not match its size.
base::Status set_default_window_icon(const Context& context, const std::string& name);

}  // namespace shell::gtk4
