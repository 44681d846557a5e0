#pragma once

#include <optional>

#include "app/running_program.h"
#include "shell/app.h"
#include "shell/events.h"

namespace app {

// The program's side of the window shell: its start-up hook and its run-event callback,
// which share what a successful start made.
class Program {
public:
    // The start-up hook: runs `setup` and reports its failure on standard error, and a
    // start-up error in the failure dialog too, then asks the shell to exit with code 1.
    void start(shell::App& app);

    // Closing the main window quits; the end of the event loop stops the caption service.
    // Every other event is left to the shell.
    void on_event(shell::App& app, const shell::RunEvent& event);

private:
    std::optional<RunningProgram> running_;
};

}  // namespace app
