#pragma once

#include <webkit2/webkit2.h>

#include "shell/glib/gobject_ref.h"

namespace shell::gtk {

// A web view, in no window, whose web process has been asked to start, so the first window
// that takes this view shows its page sooner.
glib::GObjectRef<WebKitWebView> warm_up_web_view();

}  // namespace shell::gtk
