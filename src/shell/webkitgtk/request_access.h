#pragma once

#include <functional>

#include "base/result.h"
#include "shell/request_cookie.h"

namespace shell::webkitgtk {

// The cookie in the store that every web view of the program shares (WebKit's default
// session), host-only, every path, HttpOnly, SameSite=Strict, for the session only.
void add_request_cookie(const RequestCookie& cookie, std::function<void(base::Status)> done);

// Holding sends every request of the shared session to a proxy that is never there: a port
// below 1024 of the loopback address, which no other user can open. Releasing goes back to
// the system's proxy settings.
void hold_session_requests();
void release_session_requests();

}  // namespace shell::webkitgtk
