/*
 * Stores session cookies in the shared cookie manager and holds or releases every request of the
 * default session by changing its proxy. Built for WebKitGTK 6, it reaches the cookie manager and
 * proxy through the default network session. Otherwise it goes through the default web context's
 * website data manager. Adding a cookie is asynchronous, and `done` is called from on_cookie_added
 * with Ok or the error.
 */
#include "shell/webkitgtk/request_access.h"

#include <libsoup/soup.h>

#include <memory>
#include <utility>

#include "shell/webkitgtk/webkit_api.h"

namespace shell::webkitgtk {
namespace {

// The discard port: nothing listens there, and only the administrator could make something.
constexpr const char* nowhere_proxy = "http://127.0.0.1:9";

#if CORVEL_WEBKIT_6
WebKitCookieManager* cookie_manager() {
    return webkit_network_session_get_cookie_manager(webkit_network_session_get_default());
}

void set_proxy(WebKitNetworkProxyMode mode, WebKitNetworkProxySettings* settings) {
    webkit_network_session_set_proxy_settings(webkit_network_session_get_default(), mode, settings);
}
#else
WebKitWebsiteDataManager* data_manager() {
    return webkit_web_context_get_website_data_manager(webkit_web_context_get_default());
}

WebKitCookieManager* cookie_manager() {
    return webkit_website_data_manager_get_cookie_manager(data_manager());
}

void set_proxy(WebKitNetworkProxyMode mode, WebKitNetworkProxySettings* settings) {
    webkit_website_data_manager_set_network_proxy_settings(data_manager(), mode, settings);
}
#endif

using Done = std::function<void(base::Status)>;

// Takes back ownership of the Done allocated in add_request_cookie, so it is freed on either
// return path.
void on_cookie_added(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Done> done(static_cast<Done*>(data));
    GError* error = nullptr;
    if (webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error)) {
        return (*done)(base::Ok{});
    }
    // A failure may come without a GError, so a fixed message stands in.
    base::Error failure(error ? error->message : "the cookie could not be stored");
    g_clear_error(&error);
    (*done)(std::move(failure));
}

}  // namespace

void add_request_cookie(const RequestCookie& cookie, std::function<void(base::Status)> done) {
    // A domain without a leading dot makes the cookie host-only; a maximum age of -1 keeps
    // it for the session alone.
    SoupCookie* soup_cookie =
        soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.host.c_str(), "/", -1);
    soup_cookie_set_http_only(soup_cookie, TRUE);
    soup_cookie_set_same_site_policy(soup_cookie, SOUP_SAME_SITE_POLICY_STRICT);
    // The callback carries only a pointer, so `done` is moved to the heap and handed to
    // on_cookie_added.
    webkit_cookie_manager_add_cookie(cookie_manager(), soup_cookie, nullptr, on_cookie_added,
                                     new Done(std::move(done)));
    soup_cookie_free(soup_cookie);
}

void hold_session_requests() {
    // An empty, null-terminated list: no host is exempt from the proxy.
    const char* const no_exceptions[] = {nullptr};
    WebKitNetworkProxySettings* settings =
        webkit_network_proxy_settings_new(nowhere_proxy, no_exceptions);
    set_proxy(WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

void release_session_requests() {
    // DEFAULT mode takes no settings, hence null.
    set_proxy(WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
}

}  // namespace shell::webkitgtk
