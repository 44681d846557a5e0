#include "shell/run_event_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using shell::RunEventQueue;

std::string name_of(const shell::RunEvent& event) {
    if (std::holds_alternative<shell::ReadyEvent>(event)) return "ready";
    if (auto* request = std::get_if<shell::ExitRequestedEvent>(&event)) {
        return "exit requested " + std::to_string(request->code);
    }
    if (auto* exit = std::get_if<shell::ExitEvent>(&event)) {
        return "exit " + std::to_string(exit->code);
    }
    return "window " + std::get<shell::WindowEvent>(event).label;
}

TEST(RunEventQueue, EventRaisedByTheListenerWaitsUntilItReturns) {
    RunEventQueue queue;
    std::vector<std::string> seen;
    int depth = 0;
    int deepest = 0;
    queue.connect([&](const shell::RunEvent& event) {
        deepest = std::max(deepest, ++depth);
        seen.push_back(name_of(event));
        if (std::holds_alternative<shell::WindowEvent>(event)) {
            queue.deliver(shell::ExitRequestedEvent{0});
            seen.push_back("listener returns");
        }
        --depth;
    });
    queue.deliver(shell::WindowEvent{"main", shell::WindowEventKind::close_requested});
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"window main", "listener returns", "exit requested 0"}));
}

TEST(RunEventQueue, HeldEventsFollowTheReleasingOne) {
    RunEventQueue queue;
    std::vector<std::string> seen;
    queue.deliver(shell::WindowEvent{"early", shell::WindowEventKind::close_requested});
    queue.connect([&](const shell::RunEvent& event) { seen.push_back(name_of(event)); });
    queue.hold();
    queue.deliver(shell::ExitRequestedEvent{1});
    EXPECT_TRUE(seen.empty());
    queue.release(shell::ReadyEvent{});
    queue.deliver(shell::ExitEvent{1});
    EXPECT_EQ(seen,
              (std::vector<std::string>{"ready", "window early", "exit requested 1", "exit 1"}));
}

}  // namespace
