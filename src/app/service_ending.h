#pragma once

#include <functional>
#include <memory>

#include "service/child_process.h"
#include "shell/app.h"

namespace app {

// A service being stopped while the event loop goes on: it is sent the shutdown line, killed
// once the grace period has passed, and reaped when it has ended. Dropping it kills and
// reaps a service that is still running.
class ServiceEnding {
public:
    ServiceEnding(shell::App& app, service::ChildProcess process);
    ServiceEnding(const ServiceEnding&) = delete;
    ServiceEnding& operator=(const ServiceEnding&) = delete;

    bool ended() const { return ended_; }
    // Runs `callback` on the main thread once the service has ended.
    void when_ended(std::function<void()> callback) { when_ended_ = std::move(callback); }

private:
    void on_end();

    shell::App& app_;
    service::ChildProcess process_;
    bool ended_ = false;
    std::function<void()> when_ended_;
    std::unique_ptr<shell::EventSource> end_watch_;
    std::unique_ptr<shell::EventSource> kill_timer_;
};

}  // namespace app
