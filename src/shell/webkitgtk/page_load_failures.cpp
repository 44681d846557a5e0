#include "shell/webkitgtk/page_load_failures.h"

#include <string>

namespace shell::webkitgtk {
namespace {

constexpr const char* failed_address_key = "corvel-failed-address";

gboolean on_load_failed(WebKitWebView* web_view, WebKitLoadEvent, gchar* address, GError* error,
                        gpointer) {
    if (!is_failed_load(load_end_of(error))) return FALSE;
    g_object_set_data_full(G_OBJECT(web_view), failed_address_key, g_strdup(address), g_free);
    return TRUE;
}

void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_COMMITTED)
        g_object_set_data(G_OBJECT(web_view), failed_address_key, nullptr);
}

}  // namespace

// WebKit's network errors, but for its cancel, and GIO's are pages that could not be fetched;
// the rest are policy errors (a load that became a download, say). A stop that the page or
// the user asked for is WebKit's own cancel. GIO's comes from under the page: the network
// session drops what it is fetching when its proxy settings change, as they do while the
// requests are held for a restarted service, and a load cut off so must be loaded again.
LoadEnd load_end_of(const GError* error) {
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        return error->code == WEBKIT_NETWORK_ERROR_CANCELLED ? LoadEnd::cancelled
                                                             : LoadEnd::not_fetched;
    }
    if (error->domain == G_IO_ERROR) return LoadEnd::not_fetched;
    return LoadEnd::stopped_by_policy;
}

void track_page_load_failures(WebKitWebView* web_view) {
    g_signal_connect(web_view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

void reload_if_failed(WebKitWebView* web_view) {
    const auto* address =
        static_cast<const char*>(g_object_get_data(G_OBJECT(web_view), failed_address_key));
    if (!address) return;
    const std::string again(address);
    g_object_set_data(G_OBJECT(web_view), failed_address_key, nullptr);
    webkit_web_view_load_uri(web_view, again.c_str());
}

}  // namespace shell::webkitgtk
