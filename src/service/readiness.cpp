#include "service/readiness.h"

#include <system_error>
#include <thread>
#include <utility>

#include "service/output_readers.h"

namespace service {
namespace {

// Nobody joins the readers: they end by themselves when the service's streams end.
template <typename Work>
base::Status start_detached(Work work) {
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& failure) {
        return base::Error(failure.code().message());
    }
    return base::Ok{};
}

}  // namespace

base::Result<PortReceiver> start_readiness_monitor(OutputPipes pipes) {
    if (auto started = start_detached([error = std::move(pipes.error)]() mutable {
            drain(std::move(error));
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
    return base::Error("Local caption service did not start");
}

}  // namespace service
