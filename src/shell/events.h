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

// What a window reports: the program quits when the main window is asked to close.
enum class WindowEventKind { close_requested };

struct WindowEvent {
    std::string label;
    WindowEventKind kind;
};

// What the event loop tells the program, on the main thread, one at a time.
using RunEvent = std::variant<ReadyEvent, ExitRequestedEvent, ExitEvent, WindowEvent>;

}  // namespace shell
