#include "app/service_watch.h"

#include <sys/wait.h>

#include <string>
#include <utility>

#include "app/failure_report.h"
#include "base/signal_name.h"
#include "manifest/manifest.h"
#include "service/access_token.h"
#include "service/contract.h"
#include "service/launch.h"
#include "service/port_listener.h"
#include "service/readiness.h"
#include "service/start_errors.h"
#include "windows/service_address.h"

namespace app {
namespace {

using namespace std::chrono_literals;

// A restarted service that ends within this time after announcing itself failed to come back.
constexpr auto settling_time = 5s;

constexpr std::string_view restart_failed_dialog_text =
    "The local caption service stopped and could not be restarted. Quit and start Corvel "
    "preview again.";

// "exit status 3" or "signal KILL", the signal named as kill -l names it.
std::string describe_end(std::optional<int> wait_status) {
    if (wait_status && WIFSIGNALED(*wait_status)) {
        return "signal " + base::signal_name(WTERMSIG(*wait_status));
    }
    if (wait_status && WIFEXITED(*wait_status)) {
        return "exit status " + std::to_string(WEXITSTATUS(*wait_status));
    }
    return "exit status unknown";
}

}  // namespace

ServiceWatch::ServiceWatch(shell::App& app, service::Backend& backend,
                           service::ProcessDescription command, std::uint16_t port,
                           std::shared_ptr<service::ServiceLog> log,
                           std::function<Clock::time_point()> now)
    : app_(app),
      backend_(backend),
      command_(std::move(command)),
      port_(port),
      log_(std::move(log)),
      now_(std::move(now)) {}

void ServiceWatch::watch() {
    if (port_hold_.empty()) port_hold_ = service::hold_listening_sockets(backend_.end_fd(), port_);
    end_watch_ = app_.when_readable(backend_.end_fd(), [this] { on_end(); });
}

void ServiceWatch::stop() {
    stop_waiting();
    retry_.reset();
    ending_.reset();
}

void ServiceWatch::on_end() {
    const auto status = backend_.take_ended();
    if (!status) return watch();
    if (app_.exit_requested()) return;
    app_.hold_requests();
    const std::string end = "caption service ended (" + describe_end(*status) + ")";
    write_notice_line(end + "; restarting");
    const bool came_back = !restarted_at_ || now_() - *restarted_at_ >= settling_time;
    restarted_at_.reset();
    if (came_back) {
        restart();
    } else {
        failed(base::Error("the " + end + " right after it started"));
    }
}

// The same program, arguments, folder and environment as at the start, so the new service
// takes the same port and the windows' pages find it again.
void ServiceWatch::restart() {
    retry_.reset();
    // The service that failed may still hold the port in its grace period.
    if (ending_ && !ending_->ended()) return ending_->when_ended([this] { restart(); });
    ending_.reset();
    port_hold_.clear();
    ++starts_;
    auto token = service::new_access_token();
    if (!token) return failed(std::move(token).error());
    access_token_ = std::move(token).value();
    auto child = service::launch_service(command_, access_token_);
    if (!child) return failed(std::move(child).error());
    service_pid_ = child->pid();
    backend_.adopt(std::move(child).value());
    auto announcement = service::start_readiness_monitor(backend_.take_output_pipes(),
                                                         service::log_sink(log_, service_pid_));
    if (!announcement) return failed(std::move(announcement).error());
    announcement_.emplace(std::move(announcement).value());
    announcement_watch_ =
        app_.when_readable(announcement_->settled_fd(), [this] { on_announcement_settled(); });
    announcement_deadline_ = app_.after(service::announcement_wait_limit, [this] {
        failed(base::Error(std::string(service::service_did_not_start)));
    });
}

void ServiceWatch::on_announcement_settled() {
    const std::optional<std::uint16_t> port = announcement_->receive_for(0s);
    stop_waiting();
    if (!port) return failed(base::Error(std::string(service::service_did_not_start)));
    // The windows stay on their origin, so a service on any other port is of no use.
    if (*port != port_) {
        return failed(base::Error(std::string(service::saved_port_occupied)));
    }
    if (!service::port_held_only_by(service_pid_, port_)) {
        return failed(base::Error("the caption port is held by another program"));
    }
    give_windows_access();
}

// The windows' requests go out again only once they carry the new service's token.
void ServiceWatch::give_windows_access() {
    app_.set_request_cookie(windows::service_access_cookie(access_token_),
                            [this, start = starts_](base::Status stored) {
                                if (start != starts_) return;
                                if (!stored) return failed(std::move(stored).error());
                                app_.release_requests();
                                restarted();
                            });
}

void ServiceWatch::restarted() {
    restarted_at_ = now_();
    app_.reload_failed_pages();
    watch();
}

void ServiceWatch::failed(base::Error error) {
    stop_waiting();
    if (auto service = backend_.release()) {
        ending_ = std::make_unique<ServiceEnding>(app_, std::move(*service));
    }
    const auto delay = policy_.after_failure(now_());
    if (!delay) return give_up(error);
    retry_ = app_.after(*delay, [this] { restart(); });
}

// The exit is requested before the dialog, so that a quit from the system while it is shown
// closes it without changing the status.
void ServiceWatch::give_up(const base::Error& error) {
    write_notice_line("caption service could not be restarted: " + error.text());
    app_.request_exit(1);
    app_.show_error_dialog(std::string(manifest::context().product_name),
                           std::string(restart_failed_dialog_text));
}

void ServiceWatch::stop_waiting() {
    announcement_watch_.reset();
    announcement_deadline_.reset();
    announcement_.reset();
}

}  // namespace app
