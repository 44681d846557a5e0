#include "shell/webkitgtk/shell_window.h"

#include <utility>

#include "shell/glib/signal_connection.h"
#include "shell/webkitgtk/new_window_requests.h"
#include "shell/webkitgtk/page_load_failures.h"
#include "shell/webkitgtk/page_reload.h"
#include "shell/webkitgtk/web_view_policy.h"
#include "shell/webkitgtk/web_view_window.h"
#include "shell/webkitgtk/web_views.h"

namespace shell::webkitgtk {
namespace {

// For a window that answers a new-window request: shown once WebKit has filled in the
// request's window features, at the position the page asked for. WebKitGTK does not say
// which features the page named; a position at the origin is taken as none.
struct PendingWindow {
    GtkWindow* window;
    const Toolkit& toolkit;
};

void on_ready_to_show(WebKitWebView* web_view, gpointer share) {
    const auto& [window, toolkit] = glib::shared_data<PendingWindow>(share);
    GdkRectangle geometry{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(web_view),
                                          &geometry);
    if (geometry.x != 0 || geometry.y != 0) toolkit.place(window, {geometry.x, geometry.y});
    toolkit.present(window);
}

// Closing through GTK runs the same path as the window manager's close button.
void on_page_close(WebKitWebView*, gpointer share) {
    gtk_window_close(glib::shared_data<WindowContext>(share).window);
}

// The title, sizes and position: the same calls in GTK 3 and GTK 4 but for the position.
void apply_window_settings(GtkWindow* window, WebKitWebView* web_view,
                           const WindowSettings& settings, const Toolkit& toolkit) {
    if (!settings.title.empty()) gtk_window_set_title(window, settings.title.c_str());
    if (settings.inner_size) {
        gtk_window_set_default_size(window, settings.inner_size->width,
                                    settings.inner_size->height);
    }
    if (settings.min_inner_size) {
        gtk_widget_set_size_request(GTK_WIDGET(web_view), settings.min_inner_size->width,
                                    settings.min_inner_size->height);
    }
    if (settings.position) toolkit.place(window, *settings.position);
}

}  // namespace

base::Result<std::shared_ptr<Window>> create_shell_window(WindowSettings settings,
                                                          std::shared_ptr<RunEventQueue> events,
                                                          glib::GObjectRef<WebKitWebView> warm_view,
                                                          const Toolkit& toolkit,
                                                          const std::string& message_name) {
    glib::GObjectRef<WebKitWebView> web_view =
        warm_view && !settings.configuration
            ? std::move(warm_view)
            : glib::GObjectRef<WebKitWebView>(new_web_view(settings.configuration));
    if (!web_view) return base::Error("WebKit could not create a web view");
    add_document_start_scripts(web_view.get(), settings.document_start_scripts);
    GtkWindow* window = toolkit.new_window(settings.label, web_view.get());
    apply_window_settings(window, web_view.get(), settings, toolkit);

    WebKitWebView* related_view = related_view_of(settings.configuration);
    const bool answers_request = settings.configuration.has_value();
    auto context =
        make_window_context(settings, std::move(events), window, web_view.get(), message_name);
    toolkit.connect_close_requests(context);
    glib::connect_shared(web_view.get(), "close", G_CALLBACK(on_page_close), context);
    connect_web_view_policy(context);
    connect_new_window_requests(context);
    track_page_load_failures(web_view.get());
    connect_downloads(context, std::make_shared<const SaveDialogHost>(toolkit.save_dialog));
    connect_page_reload(context, settings.url.href());
    if (answers_request) {
        // WebKit loads the request's target into the view itself once `create` returns it.
        glib::connect_shared(web_view.get(), "ready-to-show", G_CALLBACK(on_ready_to_show),
                             std::make_shared<PendingWindow>(PendingWindow{window, toolkit}));
    } else {
        webkit_web_view_load_uri(web_view.get(), settings.url.href().c_str());
        toolkit.present(window);
    }
    return std::shared_ptr<Window>(
        std::make_shared<WebViewWindow>(settings.label, window, web_view.get(), related_view));
}

}  // namespace shell::webkitgtk
