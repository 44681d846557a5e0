#include "shell/glib/runtime_dir.h"

#include <glib.h>
#include <stdlib.h>

#include <string>
#include <system_error>
#include <utility>

namespace shell::glib {
namespace {

constexpr const char* variable = "XDG_RUNTIME_DIR";

// /tmp itself, not $TMPDIR: the point is a short path.
constexpr const char* name_template = "/tmp/corvel-runtime-XXXXXX";

bool session_names_one() {
    const char* value = g_getenv(variable);
    return value && *value;
}

// GLib reads the variable once, at the first question, and keeps the answer; the
// environment goes back to what the program was given.
void tell_glib(const std::string& folder) {
    const bool was_set = g_getenv(variable) != nullptr;  // empty, then
    g_setenv(variable, folder.c_str(), TRUE);
    g_get_user_runtime_dir();
    if (was_set) {
        g_setenv(variable, "", TRUE);
    } else {
        g_unsetenv(variable);
    }
}

}  // namespace

RuntimeDir::RuntimeDir(RuntimeDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

RuntimeDir& RuntimeDir::operator=(RuntimeDir&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

RuntimeDir::~RuntimeDir() {
    remove();
}

RuntimeDir RuntimeDir::for_this_run() {
    if (session_names_one()) return {};
    std::string name = name_template;
    // mkdtemp makes the folder 0700 under a name nobody held.
    if (!mkdtemp(name.data())) return {};
    tell_glib(name);
    return RuntimeDir(std::move(name));
}

void RuntimeDir::remove() {
    if (path_.empty()) return;
    std::error_code ignored;  // at the end of the run nobody is left to tell
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

}  // namespace shell::glib
