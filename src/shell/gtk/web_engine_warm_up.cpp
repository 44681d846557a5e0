#include "shell/gtk/web_engine_warm_up.h"

namespace shell::gtk {

GObjectRef<WebKitWebView> warm_up_web_view() {
    GObjectRef<WebKitWebView> web_view(WEBKIT_WEB_VIEW(webkit_web_view_new()));
    if (web_view) webkit_web_view_load_uri(web_view.get(), "about:blank");
    return web_view;
}

}  // namespace shell::gtk
