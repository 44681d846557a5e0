#pragma once

#include <memory>

#include "shell/webkit/window_context.h"

namespace shell::gtk {

// Puts the downloads that pages of the window start before the window's download handler:
// one it answers with a save-as request opens a save dialog modal to the window, and the
// file is written beside the chosen name under a temporary one, then renamed over it once
// it has fully arrived; every other download is cancelled and writes nothing.
void connect_downloads(const std::shared_ptr<webkit::WindowContext>& context);

}  // namespace shell::gtk
