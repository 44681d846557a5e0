#include "shell/glib/quit_signals.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <utility>

#include "base/quit_signals.h"

namespace shell::glib {

QuitSignals::QuitSignals(std::function<void()> on_quit) : on_quit_(std::move(on_quit)) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sources_.push_back(g_unix_signal_add(signal, &QuitSignals::on_signal, this));
    }
    // GLib's handlers are in place: a signal held since the start of `main` is delivered now
    // and reaches `on_quit` at the loop's next iteration.
    base::release_quit_signals();
}

QuitSignals::~QuitSignals() {
    for (unsigned int source : sources_) g_source_remove(source);
}

int QuitSignals::on_signal(void* self) {
    static_cast<QuitSignals*>(self)->on_quit_();
    return G_SOURCE_CONTINUE;
}

}  // namespace shell::glib
