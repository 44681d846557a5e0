#pragma once

#include <string>

#include "base/result.h"
#include "shell/app.h"

namespace app {

// Why a start did not get through.
struct SetupFailure {
    // A start-up error is reported in the failure dialog. A reader thread that cannot be
    // made leaves the service without supervision: that is fatal, and no dialog is shown.
    enum class Kind { startup_error, fatal };

    Kind kind;
    base::Error error;

    const std::string& text() const { return error.text(); }
};

using SetupStatus = base::Result<base::Ok, SetupFailure>;

// Brings the freshly built shell to a running caption service shown in the main window, or
// returns the first failure it meets, after releasing what it made, newest first: the
// service is stopped and the instance lock is free again by the time it is returned.
SetupStatus setup(shell::App& app);

// The start-up hook: runs `setup` and reports its failure on standard error, and a start-up
// error in the failure dialog too, then asks the shell to exit with code 1.
void startup_hook(shell::App& app);

}  // namespace app
