#pragma once

#include "base/result.h"
#include "shell/app.h"

namespace app {

// Brings the freshly built shell to a running caption service shown in the main window, or
// returns the first error it meets, after releasing what it made, newest first: the
// service is stopped and the instance lock is free again by the time the error is returned.
base::Status setup(shell::App& app);

// The start-up hook: runs `setup` and reports its error on standard error and in the
// failure dialog, then asks the shell to exit with code 1.
void startup_hook(shell::App& app);

}  // namespace app
