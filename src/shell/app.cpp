#include "shell/app.h"

#include <cstdlib>
#include <utility>

namespace shell {

App::App(StartupHook hook) : hook_(std::move(hook)) {}

void App::run(RunCallback on_event) {
    events_->connect(
        [this, on_event = std::move(on_event)](const RunEvent& event) { on_event(*this, event); });
    run_loop([this] { start(); });
    loop_ended_ = true;
    clear_screen();
    // Only an exit request ends the loop; 0 stands in should anything else end it.
    const int code = exit_code_.value_or(0);
    events_->deliver(ExitEvent{code});
    end_process(code);
    // Not reached: the compiler cannot see that a backend's end_process never returns.
    std::abort();
}

// The program hears nothing until its start-up hook has run: whatever the hook raises
// follows the ready event.
void App::start() {
    events_->hold();
    if (hook_) hook_(*this);
    events_->release(ReadyEvent{});
}

void App::request_exit(int code) {
    // Once the loop has ended nothing would carry the request out.
    if (loop_ended_) end_process(code);
    if (exit_code_) return;
    exit_code_ = code;
    events_->deliver(ExitRequestedEvent{code});
    quit_loop();
}

}  // namespace shell
