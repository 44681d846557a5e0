#pragma once

#include "shell/context.h"

namespace manifest {

// The application's compiled-in description: built once, handed to the window shell when
// the program entry builds the application, never changed while the program runs.
const shell::Context& context();

}  // namespace manifest
