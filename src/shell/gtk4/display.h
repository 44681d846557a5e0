#pragma once

#include "base/result.h"

namespace shell::gtk4 {

// Initialises GTK on the default display; fails when there is none to open.
base::Status open_display();

}  // namespace shell::gtk4
