#include "shell/glib/loop_source.h"

#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <utility>

namespace shell::glib {
namespace {

// Owns the GLib source until it fires or the handle is dropped, whichever comes first.
class LoopSource final : public EventSource {
public:
    explicit LoopSource(std::function<void()> callback) : callback_(std::move(callback)) {}
    ~LoopSource() override {
        if (id_ != 0) g_source_remove(id_);
    }
    LoopSource(const LoopSource&) = delete;
    LoopSource& operator=(const LoopSource&) = delete;

    void attach(guint id) { id_ = id; }

    static gboolean on_timeout(gpointer self) { return fire(self); }
    static gboolean on_fd(gint, GIOCondition, gpointer self) { return fire(self); }

private:
    // The callback may drop this very handle, so nothing of it is touched afterwards.
    static gboolean fire(gpointer self) {
        auto& source = *static_cast<LoopSource*>(self);
        source.id_ = 0;
        auto callback = std::move(source.callback_);
        callback();
        return G_SOURCE_REMOVE;
    }

    std::function<void()> callback_;
    guint id_ = 0;
};

}  // namespace

std::unique_ptr<EventSource> watch_readable(int fd, std::function<void()> callback) {
    auto source = std::make_unique<LoopSource>(std::move(callback));
    source->attach(g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                 &LoopSource::on_fd, source.get()));
    return source;
}

std::unique_ptr<EventSource> start_timer(std::chrono::milliseconds delay,
                                         std::function<void()> callback) {
    auto source = std::make_unique<LoopSource>(std::move(callback));
    const auto milliseconds =
        static_cast<guint>(std::max<std::chrono::milliseconds::rep>(0, delay.count()));
    source->attach(g_timeout_add(milliseconds, &LoopSource::on_timeout, source.get()));
    return source;
}

}  // namespace shell::glib
