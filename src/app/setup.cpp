#include "app/setup.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "app/instance_lock.h"
#include "app/service_watch.h"
#include "base/unique_fd.h"
#include "base/wakeup_fd.h"
#include "service/access_token.h"
#include "service/backend.h"
#include "service/contract.h"
#include "service/launch.h"
#include "service/port_file.h"
#include "service/readiness.h"
#include "service/runtime_check.h"
#include "service/service_log.h"
#include "url/url.h"
#include "windows/main_window.h"
#include "windows/service_address.h"

namespace app {
namespace {

constexpr std::string_view access_not_given =
    "the windows could not be given access to the caption service";

// Whether the windows' cookie store has taken the access cookie; shared with the store's
// answer, which may come after a failed start has ended the sequence.
struct AccessStored {
    explicit AccessStored(base::UniqueFd fd) : wakeup(std::move(fd)) {}
    base::UniqueFd wakeup;
    std::optional<base::Status> status;
};

// The start-up sequence. Its members are declared in the order the steps make them, so
// that on failure they are released newest first: the port channel's receiving end, then
// the service (dropping `Backend` stops it), then the instance lock.
class StartupSequence {
public:
    explicit StartupSequence(shell::App& app) : app_(app) {}

    SetupResult run() {
        using Step = base::Status (StartupSequence::*)();
        constexpr std::array<Step, 12> steps{
            &StartupSequence::create_app_data_dir, &StartupSequence::take_lock,
            &StartupSequence::check_runtime,       &StartupSequence::read_saved_port,
            &StartupSequence::launch_service,      &StartupSequence::start_readers,
            &StartupSequence::wait_for_port,       &StartupSequence::give_windows_access,
            &StartupSequence::check_or_save_port,  &StartupSequence::wait_for_access,
            &StartupSequence::open_main_window,    &StartupSequence::hand_over,
        };
        for (Step step : steps) {
            if (auto status = (this->*step)(); !status) {
                return SetupFailure{failure_kind_, std::move(status).error()};
            }
        }
        return std::move(*running_);
    }

private:
    base::Status create_app_data_dir() {
        auto dir = app_.app_data_dir();
        if (!dir) return std::move(dir).error();
        app_data_dir_ = std::move(dir).value();
        std::error_code error;
        std::filesystem::create_directories(app_data_dir_, error);
        if (error) return base::Error(error.message());
        return base::Ok{};
    }

    base::Status take_lock() {
        auto lock = take_instance_lock(app_data_dir_);
        if (!lock) return std::move(lock).error();
        lock_ = std::move(lock).value();
        return base::Ok{};
    }

    base::Status check_runtime() {
        auto resource_dir = app_.resource_dir();
        if (!resource_dir) return std::move(resource_dir).error();
        auto runtime = service::check_runtime(*resource_dir);
        if (!runtime) return std::move(runtime).error();
        runtime_ = std::move(runtime).value();
        return base::Ok{};
    }

    base::Status read_saved_port() {
        auto saved = service::saved_port(app_data_dir_ / service::connection_file_name);
        if (!saved) return std::move(saved).error();
        saved_port_ = *saved;
        return base::Ok{};
    }

    base::Status launch_service() {
        auto preload =
            url::file_url_from_path((runtime_.folder / service::preload_module_path).native());
        if (!preload) return base::Error("Invalid runtime preload path");
        preload_url_ = std::move(preload).value();
        auto token = service::new_access_token();
        if (!token) return std::move(token).error();
        access_token_ = std::move(token).value();
        deadline_ = std::chrono::steady_clock::now() + service::announcement_wait_limit;
        auto child = service::launch_service(
            service::service_command(runtime_, preload_url_, app_data_dir_, saved_port_),
            access_token_);
        if (!child) return std::move(child).error();
        service_pid_ = child->pid();
        backend_ = std::make_unique<service::Backend>(std::move(child).value());
        return base::Ok{};
    }

    // The cookie goes into the windows' store before the main window asks for its first
    // page, and after the port wait, which the shell may use to start its web engine: asked
    // before that, WebKitGTK 6.0 at times never answered, or sent none of the first page's
    // requests.
    base::Status give_windows_access() {
        auto stored = base::make_wakeup_fd();
        if (!stored) return std::move(stored).error();
        access_stored_ = std::make_shared<AccessStored>(std::move(stored).value());
        app_.set_request_cookie(windows::service_access_cookie(access_token_),
                                [stored = access_stored_](base::Status status) {
                                    stored->status = std::move(status);
                                    base::wake(stored->wakeup);
                                });
        return base::Ok{};
    }

    base::Status wait_for_access() {
        app_.wait_readable(access_stored_->wakeup.get(), deadline_);
        if (app_.exit_requested()) return base::Error("quit while the service was starting");
        if (!access_stored_->status) return base::Error(std::string(access_not_given));
        return *access_stored_->status;
    }

    // A reader that cannot be started leaves the shell unable to supervise the service:
    // that is fatal, not a start-up error.
    base::Status start_readers() {
        log_ = open_service_log();
        auto receiver = service::start_readiness_monitor(backend_->take_output_pipes(),
                                                         service::log_sink(log_, service_pid_));
        if (!receiver) {
            failure_kind_ = SetupFailure::Kind::fatal;
            return std::move(receiver).error();
        }
        receiver_.emplace(std::move(receiver).value());
        return base::Ok{};
    }

    // The service's standard error is kept for support. Without a folder for the log, or a
    // thread to write it, there is no log; the start goes on as it would.
    std::shared_ptr<service::ServiceLog> open_service_log() const {
        auto dir = app_.app_state_dir();
        if (!dir) return nullptr;
        std::error_code error;
        std::filesystem::create_directories(*dir, error);
        if (error) return nullptr;
        auto log = service::ServiceLog::start(*dir);
        if (!log) return nullptr;
        return std::move(log).value();
    }

    // The shell may use the wait to start its web engine, so the page shows sooner.
    base::Status wait_for_port() {
        app_.wait_readable(receiver_->settled_fd(), deadline_);
        // A quit from the system ends the start; the hook reports nothing then.
        if (app_.exit_requested()) return base::Error("quit while the service was starting");
        const auto left = std::max(deadline_ - std::chrono::steady_clock::now(),
                                   std::chrono::steady_clock::duration::zero());
        auto port = service::wait_for_port(*receiver_, left);
        if (!port) return std::move(port).error();
        port_ = *port;
        return base::Ok{};
    }

    base::Status check_or_save_port() {
        return service::check_or_save_port(saved_port_, port_, app_data_dir_);
    }

    base::Status open_main_window() {
        auto service = windows::service_address(port_);
        if (!service) return std::move(service).error();
        return windows::open_main_window(app_, std::move(service).value());
    }

    // From here on the service is watched: should it end, it is started again on this port.
    base::Status hand_over() {
        auto watch = std::make_unique<ServiceWatch>(
            app_, *backend_, service::service_command(runtime_, preload_url_, app_data_dir_, port_),
            port_, log_, std::chrono::steady_clock::now);
        watch->watch();
        running_.emplace(RunningProgram{std::move(*lock_), std::move(backend_), std::move(watch)});
        return base::Ok{};
    }

    shell::App& app_;
    SetupFailure::Kind failure_kind_ = SetupFailure::Kind::startup_error;
    std::filesystem::path app_data_dir_;
    service::RuntimePaths runtime_;
    std::string preload_url_;
    std::string access_token_;
    // The announcement is awaited until then, and so is the windows' cookie.
    std::chrono::steady_clock::time_point deadline_;
    std::shared_ptr<AccessStored> access_stored_;
    std::optional<std::uint16_t> saved_port_;
    pid_t service_pid_ = 0;
    std::shared_ptr<service::ServiceLog> log_;
    std::uint16_t port_ = 0;
    std::optional<base::UniqueFd> lock_;
    std::unique_ptr<service::Backend> backend_;
    std::optional<service::PortReceiver> receiver_;
    std::optional<RunningProgram> running_;
};

}  // namespace

SetupResult setup(shell::App& app) {
    return StartupSequence(app).run();
}

}  // namespace app
