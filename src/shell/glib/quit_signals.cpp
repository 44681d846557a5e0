#include "shell/glib/quit_signals.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <utility>

namespace shell::glib {

QuitSignals::QuitSignals(std::function<void()> on_quit) : on_quit_(std::move(on_quit)) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sources_.push_back(g_unix_signal_add(signal, &QuitSignals::on_signal, this));
    }
}

QuitSignals::~QuitSignals() {
    for (unsigned int source : sources_) g_source_remove(source);
}

int QuitSignals::on_signal(void* self) {
    static_cast<QuitSignals*>(self)->on_quit_();
    return G_SOURCE_CONTINUE;
}

}  // namespace shell::glib
