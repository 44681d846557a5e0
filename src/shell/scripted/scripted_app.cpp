#include "shell/scripted/scripted_app.h"

#include <cstdlib>
#include <utility>

#include "base/wait_readable.h"

namespace shell::scripted {
namespace {

class IdleSource final : public EventSource {};

class ScriptedWindow final : public Window {
public:
    explicit ScriptedWindow(std::string label) : label_(std::move(label)) {}
    const std::string& label() const override { return label_; }

private:
    std::string label_;
};

}  // namespace

App::App(StartupHook hook, Script script)
    : shell::App(std::move(hook)), script_(std::move(script)) {}

void App::run_loop(std::function<void()> first) {
    first();
    while (!exit_requested() && !script_.events.empty()) {
        RunEvent event = std::move(script_.events.front());
        script_.events.pop_front();
        run_events()->deliver(std::move(event));
    }
    if (!exit_requested()) request_exit(0);
}

void App::end_process(int code) {
    std::exit(code);
}

base::Result<std::filesystem::path> App::app_data_dir() const {
    return script_.app_data_dir;
}

base::Result<std::filesystem::path> App::app_state_dir() const {
    return script_.app_state_dir;
}

base::Result<std::filesystem::path> App::resource_dir() const {
    return script_.resource_dir;
}

void App::show_error_dialog(const std::string& title, const std::string& text) {
    dialogs_.push_back({title, text});
}

base::Result<std::shared_ptr<Window>> App::create_window(WindowSpec spec) {
    if (script_.window_error) return *script_.window_error;
    auto window = std::make_shared<ScriptedWindow>(spec.label);
    windows_.push_back(std::move(spec));
    return std::shared_ptr<Window>(std::move(window));
}

void App::set_request_cookie(const RequestCookie& cookie, std::function<void(base::Status)> done) {
    cookies_.push_back(cookie);
    done(base::Ok{});
}

void App::wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
    base::wait_readable(fd, deadline);
}

std::unique_ptr<EventSource> App::when_readable(int, std::function<void()>) {
    return std::make_unique<IdleSource>();
}

std::unique_ptr<EventSource> App::after(std::chrono::milliseconds, std::function<void()>) {
    return std::make_unique<IdleSource>();
}

}  // namespace shell::scripted
