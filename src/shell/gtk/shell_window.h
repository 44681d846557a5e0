#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "base/result.h"
#include "shell/glib/gobject_ref.h"
#include "shell/run_event_queue.h"
#include "shell/window.h"

namespace shell::gtk {

// Builds the window and its web view, or takes the given web view if the window answers
// no new-window request. A window made from a new-window request's configuration is shown
// when WebKit says it is ready; any other is shown at once.
base::Result<std::shared_ptr<Window>> create_shell_window(
    WindowSpec spec, std::shared_ptr<RunEventQueue> events,
    glib::GObjectRef<WebKitWebView> warm_view);

}  // namespace shell::gtk
