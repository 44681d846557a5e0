#pragma once

#include <string>

#include "app/running_program.h"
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

using SetupResult = base::Result<RunningProgram, SetupFailure>;

// Brings the freshly built shell to a running caption service shown in the main window, or
// returns the first failure it meets, after releasing what it made, newest first: the
// service is stopped and the instance lock is free again by the time it is returned.
SetupResult setup(shell::App& app);

}  // namespace app
