#include "app/service_ending.h"

#include <utility>

#include "service/contract.h"
#include "service/shutdown_request.h"

namespace app {

ServiceEnding::ServiceEnding(shell::App& app, service::ChildProcess process)
    : app_(app), process_(std::move(process)) {
    service::request_shutdown(std::move(process_.input));
    end_watch_ = app_.when_readable(process_.end_fd(), [this] { on_end(); });
    kill_timer_ = app_.after(service::shutdown_grace, [this] { process_.kill(); });
}

void ServiceEnding::on_end() {
    if (!process_.try_wait()) {
        end_watch_ = app_.when_readable(process_.end_fd(), [this] { on_end(); });
        return;
    }
    ended_ = true;
    kill_timer_.reset();
    if (auto callback = std::exchange(when_ended_, nullptr)) callback();
}

}  // namespace app
