#include "service/port_channel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "base/unique_fd.h"
#include "base/wait_readable.h"

namespace service {

struct PortSlot {
    std::mutex mutex;
    std::optional<std::uint16_t> port;
    base::UniqueFd settled;  // an eventfd, signalled by the send and by the sender's end
};

namespace {

void signal_settled(PortSlot& slot) {
    const std::uint64_t one = 1;
    while (::write(slot.settled.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

}  // namespace

PortSender::PortSender(std::shared_ptr<PortSlot> slot) : slot_(std::move(slot)) {}

PortSender::~PortSender() {
    if (slot_) signal_settled(*slot_);
}

void PortSender::send(std::uint16_t port) {
    {
        std::lock_guard lock(slot_->mutex);
        slot_->port = port;
    }
    signal_settled(*slot_);
}

PortReceiver::PortReceiver(std::shared_ptr<PortSlot> slot) : slot_(std::move(slot)) {}

std::optional<std::uint16_t> PortReceiver::receive_for(std::chrono::steady_clock::duration limit) {
    base::wait_readable(slot_->settled.get(), std::chrono::steady_clock::now() + limit);
    std::lock_guard lock(slot_->mutex);
    return slot_->port;
}

int PortReceiver::settled_fd() const {
    return slot_->settled.get();
}

base::Result<std::pair<PortSender, PortReceiver>> make_port_channel() {
    auto slot = std::make_shared<PortSlot>();
    slot->settled.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!slot->settled.valid()) return base::os_error(errno);
    return std::pair{PortSender(slot), PortReceiver(slot)};
}

}  // namespace service
