#include "shell/gtk4/new_window.h"

#include <optional>
#include <utility>

#include "shell/glib/signal_connection.h"
#include "shell/gtk4/shell_window.h"
#include "shell/gtk4/x11_window.h"
#include "url/url.h"

namespace shell::gtk4 {
namespace {

WebViewConfiguration configuration_of(WebKitWebView* requesting_view) {
    return WebViewConfiguration(
        std::shared_ptr<void>(g_object_ref(requesting_view), g_object_unref));
}

// WebKitGTK knows the requested size and position only at ready-to-show, so the request
// carries neither.
GtkWidget* on_create(WebKitWebView* web_view, WebKitNavigationAction* action, gpointer share) {
    const auto& context = glib::shared_data<webkit::WindowContext>(share);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto target = url::parse(uri ? uri : "");
    if (!target || !context.new_window_handler) return nullptr;

    NewWindowResponse response = context.new_window_handler(NewWindowRequest{
        .target = std::move(target).value(),
        .position = std::nullopt,
        .configuration = configuration_of(web_view),
    });
    auto window = std::dynamic_pointer_cast<ShellWindow>(response.window());
    if (!window || !window->is_related_to(web_view)) return nullptr;
    return GTK_WIDGET(window->web_view());
}

// WebKitGTK does not say which features the page named; a position at the origin is
// taken as none.
void on_ready_to_show(WebKitWebView* web_view, gpointer share) {
    GtkWindow* window = glib::shared_data<webkit::WindowContext>(share).window;
    GdkRectangle geometry{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(web_view),
                                          &geometry);
    if (geometry.x != 0 || geometry.y != 0) place_window(window, {geometry.x, geometry.y});
    gtk_window_present(window);
}

}  // namespace

void connect_new_window_requests(const std::shared_ptr<webkit::WindowContext>& context) {
    glib::connect_shared(context->web_view, "create", G_CALLBACK(on_create), context);
}

void show_when_ready(const std::shared_ptr<webkit::WindowContext>& context) {
    glib::connect_shared(context->web_view, "ready-to-show", G_CALLBACK(on_ready_to_show), context);
}

}  // namespace shell::gtk4
