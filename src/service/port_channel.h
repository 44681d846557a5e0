#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "base/result.h"

namespace service {

struct PortSlot;

// The sending end of a channel with room for one port. Dropping it closes the channel; a
// port sent before that is still received.
class PortSender {
public:
    explicit PortSender(std::shared_ptr<PortSlot> slot);
    PortSender(PortSender&&) noexcept = default;
    PortSender& operator=(PortSender&&) = delete;
    PortSender(const PortSender&) = delete;
    PortSender& operator=(const PortSender&) = delete;
    ~PortSender();

    // Never blocks: a sender makes one send at most, and the slot has room for it. Whether
    // anybody still waits for the port does not matter.
    void send(std::uint16_t port);

private:
    std::shared_ptr<PortSlot> slot_;
};

// The receiving end.
class PortReceiver {
public:
    explicit PortReceiver(std::shared_ptr<PortSlot> slot);

    // The port, once it has been sent; nothing when the limit passes first or the sender is
    // dropped without sending.
    std::optional<std::uint16_t> receive_for(std::chrono::steady_clock::duration limit);

    // A descriptor that becomes readable once the port has been sent or the channel has
    // closed, so that an event loop can wait for the port among its other work.
    int settled_fd() const;

private:
    std::shared_ptr<PortSlot> slot_;
};

// Failure: the operating system's error, when no descriptor can be made for the channel.
base::Result<std::pair<PortSender, PortReceiver>> make_port_channel();

}  // namespace service
