#include "service/port_channel.h"

#include <condition_variable>
#include <mutex>

namespace service {

struct PortSlot {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::uint16_t> port;
    bool sender_dropped = false;
};

PortSender::PortSender(std::shared_ptr<PortSlot> slot) : slot_(std::move(slot)) {}

PortSender::~PortSender() {
    if (!slot_) return;
    {
        std::lock_guard lock(slot_->mutex);
        slot_->sender_dropped = true;
    }
    slot_->changed.notify_all();
}

void PortSender::send(std::uint16_t port) {
    {
        std::lock_guard lock(slot_->mutex);
        slot_->port = port;
    }
    slot_->changed.notify_all();
}

PortReceiver::PortReceiver(std::shared_ptr<PortSlot> slot) : slot_(std::move(slot)) {}

std::optional<std::uint16_t> PortReceiver::receive_for(std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(slot_->mutex);
    slot_->changed.wait_until(lock, deadline,
                              [this] { return slot_->port || slot_->sender_dropped; });
    return slot_->port;
}

std::pair<PortSender, PortReceiver> make_port_channel() {
    auto slot = std::make_shared<PortSlot>();
    return {PortSender(slot), PortReceiver(slot)};
}

}  // namespace service
