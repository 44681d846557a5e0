#pragma once

#include <functional>
#include <vector>

namespace shell::glib {

// While held, SIGTERM, SIGINT and SIGHUP call `on_quit` on the default main context instead
// of ending the process, so a quit from the system runs the same orderly exit as a closed
// main window. Made on the main thread, which has held those signals back since the start of
// `main` (see base/quit_signals.h) and lets them through from here on.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void()> on_quit);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    static int on_signal(void* self);

    std::function<void()> on_quit_;
    std::vector<unsigned int> sources_;
};

}  // namespace shell::glib
