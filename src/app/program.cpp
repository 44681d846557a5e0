#include "app/program.h"

#include <string>
#include <utility>
#include <variant>

#include "app/failure_report.h"
#include "app/setup.h"
#include "manifest/manifest.h"
#include "windows/main_window.h"

namespace app {

// A quit from the system during the start has asked for an orderly exit already: nothing is
// reported then. Once the failure is reported, its exit is requested before the dialog, so
// that a quit while the dialog is shown closes it and the status stays 1.
void Program::start(shell::App& app) {
    auto started = setup(app);
    if (started) {
        running_.emplace(std::move(started).value());
        return;
    }
    if (app.exit_requested()) return;
    const SetupFailure& failure = started.error();
    const bool fatal = failure.kind == SetupFailure::Kind::fatal;
    write_error_line(fatal ? could_not_start_prefix : startup_failed_prefix, failure.error);
    app.request_exit(1);
    if (fatal) return;
    app.show_error_dialog(std::string(manifest::context().product_name),
                          std::string(failure_dialog_text));
}

void Program::on_event(shell::App& app, const shell::RunEvent& event) {
    if (std::holds_alternative<shell::ExitEvent>(event)) {
        if (running_) running_->stop();
        return;
    }
    const auto* window = std::get_if<shell::WindowEvent>(&event);
    if (window && window->kind == shell::WindowEventKind::close_requested &&
        window->label == windows::main_window_label) {
        app.request_exit(0);
    }
}

}  // namespace app
