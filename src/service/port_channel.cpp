/*
 * One shared slot holds the port and a wakeup descriptor, and the sender and receiver each share
 * it. `send` stores the port under the mutex and then wakes the descriptor. The sender's
 * destructor wakes it too, so the descriptor becomes readable on a send or on a drop.
 * `receive_for` waits on the descriptor up to the limit, then reads the slot under the mutex.
 */
#include "service/port_channel.h"

#include <mutex>

#include "base/unique_fd.h"
#include "base/wait_readable.h"
#include "base/wakeup_fd.h"

namespace service {

struct PortSlot {
    std::mutex mutex;
    std::optional<std::uint16_t> port;
    base::UniqueFd settled;  // woken by the send and by the sender's end
};

PortSender::PortSender(std::shared_ptr<PortSlot> slot) : slot_(std::move(slot)) {}

PortSender::~PortSender() {
    // A moved-from sender has no slot and wakes nothing.
    if (slot_) base::wake(slot_->settled);
}

void PortSender::send(std::uint16_t port) {
    {
        std::lock_guard lock(slot_->mutex);
        slot_->port = port;
    }
    // The port is stored before the wake, so a receiver woken by it finds the port.
    base::wake(slot_->settled);
}

PortReceiver::PortReceiver(std::shared_ptr<PortSlot> slot) : slot_(std::move(slot)) {}

std::optional<std::uint16_t> PortReceiver::receive_for(std::chrono::steady_clock::duration limit) {
    // The wait's outcome is ignored: the slot is read either way, so a port stored by then is
    // returned even after a timeout.
    base::wait_readable(slot_->settled.get(), std::chrono::steady_clock::now() + limit);
    std::lock_guard lock(slot_->mutex);
    return slot_->port;
}

int PortReceiver::settled_fd() const {
    return slot_->settled.get();
}

base::Result<std::pair<PortSender, PortReceiver>> make_port_channel() {
    auto settled = base::make_wakeup_fd();
    if (!settled) return std::move(settled).error();
    auto slot = std::make_shared<PortSlot>();
    slot->settled = std::move(settled).value();
    return std::pair{PortSender(slot), PortReceiver(slot)};
}

}  // namespace service
