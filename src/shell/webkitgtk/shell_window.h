#pragma once

#include <memory>
#include <string>

#include "base/result.h"
#include "shell/glib/gobject_ref.h"
#include "shell/run_event_queue.h"
#include "shell/webkitgtk/toolkit.h"
#include "shell/webkitgtk/webkit_api.h"
#include "shell/window.h"

namespace shell::webkitgtk {

// Builds the window and its web view, or takes the given web view if the window answers
// no new-window request. A window made from a new-window request's configuration is shown
// when WebKit says it is ready; any other is shown at once. The toolkit keeps the window
// until it is closed. Its lines on standard error name the program `message_name`.
base::Result<std::shared_ptr<Window>> create_shell_window(WindowSettings settings,
                                                          std::shared_ptr<RunEventQueue> events,
                                                          glib::GObjectRef<WebKitWebView> warm_view,
                                                          const Toolkit& toolkit,
                                                          const std::string& message_name);

}  // namespace shell::webkitgtk
