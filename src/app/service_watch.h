#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/restart_policy.h"
#include "base/error.h"
#include "service/backend.h"
#include "service/port_channel.h"
#include "service/service_log.h"
#include "service/spawn.h"
#include "shell/app.h"

namespace app {

// Keeps the caption service running after the start: when it ends before the exit event,
// it is started again as it was, on the port the windows use, while the windows stay as
// they are. Everything happens on the event loop; nothing here blocks the windows but
// stopping a service whose restart failed.
class ServiceWatch {
public:
    // `command` starts the service on the port in use; `backend` owns the running service;
    // each start writes its standard error into `log`, when there is one.
    ServiceWatch(shell::App& app, service::Backend& backend, service::ProcessDescription command,
                 std::uint16_t port, std::shared_ptr<service::ServiceLog> log);
    ServiceWatch(const ServiceWatch&) = delete;
    ServiceWatch& operator=(const ServiceWatch&) = delete;

    // Watches the service that runs now.
    void watch();

private:
    using Clock = std::chrono::steady_clock;

    void on_end();
    void restart();
    void on_announcement_settled();
    void restarted();
    void failed(base::Error error);
    void give_up(const base::Error& error);
    void stop_waiting();

    shell::App& app_;
    service::Backend& backend_;
    const service::ProcessDescription command_;
    const std::uint16_t port_;
    const std::shared_ptr<service::ServiceLog> log_;
    RestartPolicy policy_;
    // When the latest restarted service announced itself; one that ends soon after has not
    // really come back.
    std::optional<Clock::time_point> restarted_at_;
    std::optional<service::PortReceiver> announcement_;
    std::unique_ptr<shell::EventSource> end_watch_;
    std::unique_ptr<shell::EventSource> announcement_watch_;
    std::unique_ptr<shell::EventSource> announcement_deadline_;
    std::unique_ptr<shell::EventSource> retry_;
};

}  // namespace app
