#pragma once

#include "shell/app.h"
#include "shell/events.h"

namespace app {

// Closing the main window quits; the end of the event loop stops the caption service.
// Every other event is left to the shell.
void on_run_event(shell::App& app, const shell::RunEvent& event);

}  // namespace app
