#include <csignal>
#include <string>
#include <utility>

#include "app/failure_report.h"
#include "app/program.h"
#include "base/quit_signals.h"
#include "base/standard_streams.h"
#include "manifest/manifest.h"
#include "shell/app.h"

namespace {

// The failure dialog, unless a quit from the system came already. Nothing has been launched,
// so a quit needs no orderly steps: one during the dialog ends the process at once.
bool show_start_failure_dialog() {
    if (base::quit_signal_pending()) return false;
    base::fail_on_quit_signals();
    return shell::show_error_dialog(manifest::context(), std::string(app::failure_dialog_text))
        .ok();
}

// The shell could not be built. Without even a dialog to show (no display), the failure
// must still leave a trace, and it is never a success.
[[noreturn]] void report_start_failure(const base::Error& error) {
    if (!show_start_failure_dialog()) app::write_error_line(app::could_not_start_prefix, error);
    std::exit(1);
}

}  // namespace

int main() {
    // A quit from the system waits for the event loop, which carries it out in order; until
    // then, even before the display is open, it must not end the program by the signal.
    base::hold_quit_signals();
    if (!base::ensure_standard_streams()) return 1;
    // A write to a vanished reader (a service that closed its input) must fail with an
    // error instead of ending the shell.
    std::signal(SIGPIPE, SIG_IGN);

    // Lives as long as the process: run() never returns.
    app::Program program;
    shell::Builder builder;
    builder.on_startup([&program](shell::App& app) { program.start(app); });
    auto application = std::move(builder).build(manifest::context());
    if (!application) report_start_failure(application.error());
    application.value()->run([&program](shell::App& app, const shell::RunEvent& event) {
        program.on_event(app, event);
    });
}
