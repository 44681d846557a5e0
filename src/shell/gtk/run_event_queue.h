#pragma once

#include <deque>

#include "shell/app.h"

namespace shell::gtk {

// Hands run events to the program's callback one at a time: an event raised while the
// callback runs (an exit request from a close request, say) waits until it returns.
class RunEventQueue {
public:
    // Events raised before this are kept and delivered after the first one delivered.
    void connect(App& app, RunCallback callback);

    void deliver(RunEvent event);

    // While held, events only queue up; releasing delivers `first`, then the queue.
    void hold();
    void release(RunEvent first);

private:
    void drain();

    App* app_ = nullptr;
    RunCallback callback_;
    std::deque<RunEvent> pending_;
    bool busy_ = false;
};

}  // namespace shell::gtk
