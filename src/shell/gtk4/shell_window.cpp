#include "shell/gtk4/shell_window.h"

#include <utility>

#include "shell/gtk4/ready_to_show.h"
#include "shell/gtk4/save_dialog.h"
#include "shell/gtk4/window_events.h"
#include "shell/gtk4/x11_window.h"
#include "shell/webkit/downloads.h"
#include "shell/webkit/new_window_requests.h"
#include "shell/webkit/page_load_failures.h"
#include "shell/webkit/page_reload.h"
#include "shell/webkit/web_view_policy.h"
#include "shell/webkit/web_view_window.h"
#include "shell/webkit/web_views.h"
#include "shell/webkit/window_context.h"

namespace shell::gtk4 {
namespace {

// The window the web view is shown in, or null once it has been taken out of it.
GtkWindow* window_showing(WebKitWebView* web_view) {
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(web_view));
    return root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

// The web view is the window's only child, so the window's default size is the size of
// its content.
GtkWindow* new_window(const WindowSpec& spec, WebKitWebView* web_view) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    label_window(window, spec.label);
    if (!spec.title.empty()) gtk_window_set_title(window, spec.title.c_str());
    if (spec.inner_size) {
        gtk_window_set_default_size(window, spec.inner_size->width, spec.inner_size->height);
    }
    if (spec.min_inner_size) {
        gtk_widget_set_size_request(GTK_WIDGET(web_view), spec.min_inner_size->width,
                                    spec.min_inner_size->height);
    }
    if (spec.position) place_window(window, *spec.position);
    gtk_window_set_child(window, GTK_WIDGET(web_view));
    return window;
}

}  // namespace

base::Result<std::shared_ptr<Window>> create_shell_window(
    WindowSpec spec, std::shared_ptr<RunEventQueue> events,
    glib::GObjectRef<WebKitWebView> warm_view) {
    glib::GObjectRef<WebKitWebView> web_view =
        warm_view && !spec.configuration
            ? std::move(warm_view)
            : glib::GObjectRef<WebKitWebView>(webkit::new_web_view(spec.configuration));
    if (!web_view) return base::Error("WebKit could not create a web view");
    webkit::add_document_start_scripts(web_view.get(), spec.document_start_scripts);
    GtkWindow* window = new_window(spec, web_view.get());

    WebKitWebView* related_view = webkit::related_view_of(spec.configuration);
    const bool answers_request = spec.configuration.has_value();
    auto context = webkit::make_window_context(spec, std::move(events), window, web_view.get());
    connect_window_events(context);
    webkit::connect_web_view_policy(context);
    webkit::connect_new_window_requests(context);
    webkit::track_page_load_failures(web_view.get());
    webkit::connect_downloads(context,
                              std::make_shared<const webkit::SaveDialogHost>(
                                  webkit::SaveDialogHost{window_showing, show_save_dialog}));
    webkit::connect_page_reload(context, spec.url.href());
    if (answers_request) {
        // WebKit loads the request's target into the view itself once `create` returns it.
        show_when_ready(context);
    } else {
        webkit_web_view_load_uri(web_view.get(), spec.url.href().c_str());
        gtk_window_present(window);
    }
    return std::shared_ptr<Window>(
        std::make_shared<webkit::WebViewWindow>(spec.label, window, web_view.get(), related_view));
}

}  // namespace shell::gtk4
