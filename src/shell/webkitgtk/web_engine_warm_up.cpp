#include "shell/webkitgtk/web_engine_warm_up.h"

#include <optional>

#include "shell/webkitgtk/web_views.h"

namespace shell::webkitgtk {

glib::GObjectRef<WebKitWebView> warm_up_web_view() {
    // Made with the program's settings, so the web process starts in the mode the page will
    // be shown in.
    glib::GObjectRef<WebKitWebView> web_view(new_web_view(std::nullopt));
    // Running a script in the view's initial empty document starts its web process without
    // loading a page, so the view's history stays empty and a page later shown in it is
    // still the first: WebKit lets such a page close its window with window.close().
    if (web_view) {
        webkit_web_view_evaluate_javascript(web_view.get(), "0", -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
    }
    return web_view;
}

}  // namespace shell::webkitgtk
