#pragma once

#include "shell/webkitgtk/toolkit.h"

namespace shell::gtk4 {

// What this backend's toolkit does for the window code both GTK backends share.
const webkitgtk::Toolkit& toolkit();

}  // namespace shell::gtk4
