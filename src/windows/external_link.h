#pragma once

#include "shell/app.h"
#include "url/url.h"

namespace windows {

// True for https URLs on an allow-listed host, with no credentials and no explicit port.
bool opens_externally(const url::Url& target);

// Hands an allowed URL to the system opener, which shows it in the user's browser; drops
// every other URL without a trace. Never waits for the opener.
void open_external(shell::App& app, const url::Url& target);

}  // namespace windows
