#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ref.h"

namespace shell::gtk {

// A web view, in no window, that has started loading a blank page: WebKit starts its web
// process for it, so the first window that takes this view shows its page sooner.
GObjectRef<WebKitWebView> warm_up_web_view();

}  // namespace shell::gtk
