#include "app/run_events.h"

#include <variant>

#include "app/service_watch.h"
#include "service/backend.h"
#include "windows/main_window.h"

namespace app {

void on_run_event(shell::App& app, const shell::RunEvent& event) {
    if (std::holds_alternative<shell::ExitEvent>(event)) {
        if (auto* watch = app.state().find<ServiceWatch>()) watch->stop();
        if (auto* backend = app.state().find<service::Backend>()) backend->stop();
        return;
    }
    const auto* window = std::get_if<shell::WindowEvent>(&event);
    if (window && window->kind == shell::WindowEventKind::close_requested &&
        window->label == windows::main_window_label) {
        app.request_exit(0);
    }
}

}  // namespace app
