#pragma once

#include <deque>
#include <functional>

#include "shell/events.h"

namespace shell {

// Hands run events to the program's callback one at a time: an event raised while the
// callback runs (an exit request from a close request, say) waits until it returns.
class RunEventQueue {
public:
    using Listener = std::function<void(const RunEvent& event)>;

    // Events raised before there is a listener wait for the next delivery.
    void connect(Listener listener);

    void deliver(RunEvent event);

    // While held, events only queue up; releasing delivers `first`, then the queue.
    void hold();
    void release(RunEvent first);

private:
    void drain();

    Listener listener_;
    std::deque<RunEvent> pending_;
    bool busy_ = false;
};

}  // namespace shell
