#pragma once

#include "shell/webkitgtk/webkit_api.h"

#include "shell/glib/gobject_ref.h"

namespace shell::webkitgtk {

// A web view, in no window, whose web process has been asked to start, so the first window
// that takes this view shows its page sooner.
glib::GObjectRef<WebKitWebView> warm_up_web_view();

}  // namespace shell::webkitgtk
