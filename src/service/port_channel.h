#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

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

private:
    std::shared_ptr<PortSlot> slot_;
};

std::pair<PortSender, PortReceiver> make_port_channel();

}  // namespace service
