#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "shell/app.h"

namespace shell::glib {

// A one-shot watch or timer on GLib's default main context.
std::unique_ptr<EventSource> watch_readable(int fd, std::function<void()> callback);
std::unique_ptr<EventSource> start_timer(std::chrono::milliseconds delay,
                                         std::function<void()> callback);

}  // namespace shell::glib
