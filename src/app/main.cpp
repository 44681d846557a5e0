#include <csignal>
#include <string>
#include <utility>

#include "app/failure_report.h"
#include "app/run_events.h"
#include "app/setup.h"
#include "manifest/manifest.h"
#include "shell/app.h"

namespace {

// The shell could not be built. Without even a dialog to show (no display), the failure
// must still leave a trace, and it is never a success.
[[noreturn]] void report_start_failure(const base::Error& error) {
    const shell::Context& context = manifest::context();
    if (!shell::show_error_dialog(context, std::string(app::failure_dialog_text))) {
        app::write_error_line(app::could_not_start_prefix, error);
    }
    std::exit(1);
}

}  // namespace

int main() {
    // A write to a vanished reader (a service that closed its input) must fail with an
    // error instead of ending the shell.
    std::signal(SIGPIPE, SIG_IGN);

    shell::Builder builder;
    builder.on_startup(app::startup_hook);
    auto application = std::move(builder).build(manifest::context());
    if (!application) report_start_failure(application.error());
    application.value()->run(app::on_run_event);
}
