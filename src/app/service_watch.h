#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/restart_policy.h"
#include "app/service_ending.h"
#include "base/error.h"
#include "service/backend.h"
#include "service/port_channel.h"
#include "service/service_log.h"
#include "service/spawn.h"
#include "shell/app.h"

namespace app {

// Keeps the caption service running after the start: when it ends before the exit event,
// it is started again as it was, on the port the windows use, with a new access token,
// while the windows stay as they are. From the end until the new service is known to hold
// the port and the windows carry its token, their requests are held, so that nothing they
// send can reach a program that took the port meanwhile. Everything happens on the event
// loop, stopping a service whose restart failed too: nothing here blocks the windows.
class ServiceWatch {
public:
    using Clock = std::chrono::steady_clock;

    // `command` starts the service on the port in use; `backend` owns the running service;
    // each start writes its standard error into `log`, when there is one. `now` tells the
    // time, as the event loop's timers count it.
    ServiceWatch(shell::App& app, service::Backend& backend, service::ProcessDescription command,
                 std::uint16_t port, std::shared_ptr<service::ServiceLog> log,
                 std::function<Clock::time_point()> now);
    ServiceWatch(const ServiceWatch&) = delete;
    ServiceWatch& operator=(const ServiceWatch&) = delete;

    // Watches the service that runs now.
    void watch();
    // At the exit: nothing more is started, and a failed service still ending is killed.
    void stop();

private:
    void on_end();
    void restart();
    void on_announcement_settled();
    void give_windows_access();
    void restarted();
    void failed(base::Error error);
    void give_up(const base::Error& error);
    void stop_waiting();

    shell::App& app_;
    service::Backend& backend_;
    const service::ProcessDescription command_;
    const std::uint16_t port_;
    const std::shared_ptr<service::ServiceLog> log_;
    const std::function<Clock::time_point()> now_;
    RestartPolicy policy_;
    // When the latest restarted service announced itself; one that ends soon after has not
    // really come back.
    std::optional<Clock::time_point> restarted_at_;
    // The latest start: its process and its token, and how many starts there were, so that
    // an answer meant for an earlier one is told apart.
    pid_t service_pid_ = 0;
    std::string access_token_;
    unsigned starts_ = 0;
    std::optional<service::PortReceiver> announcement_;
    // A service whose restart failed, until it has ended; the next start waits for that.
    std::unique_ptr<ServiceEnding> ending_;
    // Copies of the watched service's listening sockets: when it ends, the port stays ours
    // until the windows' requests are held, so another user's program that takes the port at
    // once gets nothing of them. Closed just before the next service is started on the port.
    std::vector<base::UniqueFd> port_hold_;
    std::unique_ptr<shell::EventSource> end_watch_;
    std::unique_ptr<shell::EventSource> announcement_watch_;
    std::unique_ptr<shell::EventSource> announcement_deadline_;
    std::unique_ptr<shell::EventSource> retry_;
};

}  // namespace app
