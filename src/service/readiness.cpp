#include "service/readiness.h"

#include <utility>

#include "service/detached_thread.h"
#include "service/output_readers.h"
#include "service/start_errors.h"

namespace service {

// Nobody joins the readers: they end by themselves when the service's streams end.
base::Result<PortReceiver> start_readiness_monitor(OutputPipes pipes, ServiceLogSink error_log) {
    if (auto started = start_detached(
            [error = std::move(pipes.error), error_log = std::move(error_log)]() mutable {
                drain(std::move(error), std::move(error_log));
            });
        !started) {
        return std::move(started).error();
    }
    auto channel = make_port_channel();
    if (!channel) return std::move(channel).error();
    auto [sender, receiver] = std::move(channel).value();
    if (auto started = start_detached(
            [output = std::move(pipes.output), sender = std::move(sender)]() mutable {
                read_announcement(std::move(output), std::move(sender));
            });
        !started) {
        return std::move(started).error();
    }
    return std::move(receiver);
}

base::Result<std::uint16_t> wait_for_port(PortReceiver& receiver,
                                          std::chrono::steady_clock::duration limit) {
    if (auto port = receiver.receive_for(limit)) return *port;
    return base::Error(std::string(service_did_not_start));
}

}  // namespace service
