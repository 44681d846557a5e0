#pragma once

#include <filesystem>

namespace shell::glib {

// A runtime folder of the program's own for a session that names none (XDG_RUNTIME_DIR unset
// or empty). WebKitGTK puts the sockets of its page processes' D-Bus proxy in the runtime
// folder, and GLib's fallback for it, ~/.cache, can make their paths longer than a Unix
// socket address holds (108 bytes): the page process then cannot start, and WebKit aborts
// the program. So this run gets a fresh 0700 folder under /tmp instead, removed at the end.
//
// Only this process sees it, through GLib's g_get_user_runtime_dir(), which WebKit asks and
// GLib answers once for the whole run; the environment is left as it was, so that children
// that may outlive the program (the browser the opener starts) are never told of a folder
// that goes away with it. Must be made before anything asks GLib for the runtime folder.
class RuntimeDir {
public:
    // None made: the session has its runtime folder, or /tmp refused one (WebKit then keeps
    // to GLib's fallback, as it would without us).
    RuntimeDir() = default;
    RuntimeDir(RuntimeDir&& other) noexcept;
    RuntimeDir& operator=(RuntimeDir&& other) noexcept;
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;
    ~RuntimeDir();

    // Makes the folder when the session names none, and tells GLib.
    static RuntimeDir for_this_run();

    // The folder made, empty if none.
    const std::filesystem::path& path() const { return path_; }

    // Removes the folder and everything WebKit left in it.
    void remove();

private:
    explicit RuntimeDir(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
};

}  // namespace shell::glib
