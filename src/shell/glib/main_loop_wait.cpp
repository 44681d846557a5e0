#include "shell/glib/main_loop_wait.h"

#include <glib-unix.h>
#include <glib.h>

#include <algorithm>

namespace shell::glib {
namespace {

// Whichever source fires first ends the wait; the other is removed afterwards.
struct Wait {
    guint readable_source = 0;
    guint deadline_source = 0;
    bool done = false;
};

gboolean on_readable(gint, GIOCondition, gpointer data) {
    auto& wait = *static_cast<Wait*>(data);
    wait.readable_source = 0;
    wait.done = true;
    return G_SOURCE_REMOVE;
}

gboolean on_deadline(gpointer data) {
    auto& wait = *static_cast<Wait*>(data);
    wait.deadline_source = 0;
    wait.done = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

void iterate_until_readable(int fd, std::chrono::steady_clock::time_point deadline,
                            const std::function<bool()>& interrupted) {
    using namespace std::chrono;
    const auto left =
        std::max<milliseconds::rep>(0, ceil<milliseconds>(deadline - steady_clock::now()).count());
    Wait wait;
    wait.readable_source =
        g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_readable, &wait);
    wait.deadline_source = g_timeout_add(static_cast<guint>(left), on_deadline, &wait);
    while (!wait.done && !interrupted()) g_main_context_iteration(nullptr, TRUE);
    if (wait.readable_source) g_source_remove(wait.readable_source);
    if (wait.deadline_source) g_source_remove(wait.deadline_source);
}

}  // namespace shell::glib
