#pragma once

#include <string>
#include <variant>

namespace shell {

struct ReadyEvent {};
struct ExitRequestedEvent {
    int code;
};
struct ExitEvent {
    int code;
};

enum class WindowEventKind { close_requested, destroyed, moved, resized, focused, unfocused };

struct WindowEvent {
    std::string label;
    WindowEventKind kind;
};

// What the event loop tells the program, on the main thread, one at a time.
using RunEvent = std::variant<ReadyEvent, ExitRequestedEvent, ExitEvent, WindowEvent>;

}  // namespace shell
