#include "shell/glib/system_opener.h"

#include <glib.h>
#include <spawn.h>

#include "base/child_signals.h"
#include "base/spawn_file_actions.h"

extern char** environ;

namespace shell::glib {
namespace {

constexpr const char* system_opener = "/usr/bin/xdg-open";

void forget_status(GPid, gint, gpointer) {}

}  // namespace

// The opener inherits the shell's environment, working directory and standard streams.
void start_system_opener(const std::string& address) {
    base::SpawnFileActions actions;
    const base::ChildSignals signals;
    if (actions.failure() || signals.failure() || actions.close_all_but_standard_streams() != 0) {
        return;
    }
    char* const arguments[] = {const_cast<char*>(system_opener), const_cast<char*>(address.c_str()),
                               nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, system_opener, actions.get(), signals.get(), arguments, environ) == 0) {
        // GLib waits for this process alone, so it never stays defunct and no other child's
        // status is taken.
        g_child_watch_add(pid, forget_status, nullptr);
    }
}

}  // namespace shell::glib
