#include "shell/webkitgtk/new_window_requests.h"

#include <optional>
#include <utility>

#include "shell/glib/signal_connection.h"
#include "shell/webkitgtk/web_view_window.h"
#include "url/url.h"

namespace shell::webkitgtk {
namespace {

WebViewConfiguration configuration_of(WebKitWebView* requesting_view) {
    return WebViewConfiguration(
        std::shared_ptr<void>(g_object_ref(requesting_view), g_object_unref));
}

// WebKitGTK knows the requested size and position only at ready-to-show, so the request
// carries neither.
GtkWidget* on_create(WebKitWebView* web_view, WebKitNavigationAction* action, gpointer share) {
    const auto& context = glib::shared_data<WindowContext>(share);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto target = url::parse(uri ? uri : "");
    if (!target || !context.new_window_handler) return nullptr;

    NewWindowResponse response = context.new_window_handler(NewWindowRequest{
        .target = std::move(target).value(),
        .position = std::nullopt,
        .configuration = configuration_of(web_view),
    });
    auto window = std::dynamic_pointer_cast<WebViewWindow>(response.window());
    if (!window || !window->is_related_to(web_view)) return nullptr;
    return GTK_WIDGET(window->web_view());
}

}  // namespace

void connect_new_window_requests(const std::shared_ptr<WindowContext>& context) {
    glib::connect_shared(context->web_view, "create", G_CALLBACK(on_create), context);
}

}  // namespace shell::webkitgtk
