/*
 * Events always join the queue first; drain empties it through the listener, and busy_ both marks
 * a hold and stops a nested drain.
 */
#include "shell/run_event_queue.h"

#include <utility>

namespace shell {

void RunEventQueue::connect(Listener listener) {
    listener_ = std::move(listener);
}

void RunEventQueue::deliver(RunEvent event) {
    pending_.push_back(std::move(event));
    drain();
}

void RunEventQueue::hold() {
    busy_ = true;
}

void RunEventQueue::release(RunEvent first) {
    busy_ = false;
    // At the front, so `first` comes before the events queued while held.
    pending_.push_front(std::move(first));
    drain();
}

void RunEventQueue::drain() {
    if (busy_ || !listener_) return;
    busy_ = true;
    while (!pending_.empty()) {
        RunEvent event = std::move(pending_.front());
        pending_.pop_front();
        listener_(event);
    }
    busy_ = false;
}

}  // namespace shell
