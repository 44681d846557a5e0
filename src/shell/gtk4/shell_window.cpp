#include "shell/gtk4/shell_window.h"

#include <utility>
#include <vector>

#include "shell/gtk4/new_window.h"
#include "shell/gtk4/save_dialog.h"
#include "shell/gtk4/window_events.h"
#include "shell/gtk4/x11_window.h"
#include "shell/webkit/downloads.h"
#include "shell/webkit/page_load_failures.h"
#include "shell/webkit/page_reload.h"
#include "shell/webkit/web_view_policy.h"
#include "shell/webkit/web_view_settings.h"
#include "shell/webkit/window_context.h"

namespace shell::gtk4 {
namespace {

WebKitWebView* related_view_of(const std::optional<WebViewConfiguration>& configuration) {
    if (!configuration || !WEBKIT_IS_WEB_VIEW(configuration->native())) return nullptr;
    return WEBKIT_WEB_VIEW(configuration->native());
}

// Null when WebKit cannot make the view, or the configuration holds no web view. A related
// view shares the requesting view's settings, user content and network session.
WebKitWebView* new_web_view(const std::optional<WebViewConfiguration>& configuration) {
    WebKitWebView* web_view = nullptr;
    if (!configuration) {
        web_view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    } else if (WebKitWebView* related = related_view_of(configuration)) {
        web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, nullptr));
    }
    if (web_view) webkit::apply_web_view_settings(web_view);
    return web_view;
}

void add_document_start_scripts(WebKitWebView* web_view, const std::vector<std::string>& sources) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(web_view);
    for (const std::string& source : sources) {
        WebKitUserScript* script = webkit_user_script_new(
            source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
}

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

ShellWindow::ShellWindow(std::string label, GtkWindow* window, WebKitWebView* web_view,
                         WebKitWebView* related_view)
    : label_(std::move(label)), window_(window), web_view_(web_view), related_view_(related_view) {}

base::Result<std::shared_ptr<Window>> create_shell_window(WindowSpec spec,
                                                          std::shared_ptr<RunEventQueue> events,
                                                          glib::GObjectRef<WebKitWebView> warm_view) {
    glib::GObjectRef<WebKitWebView> web_view =
        warm_view && !spec.configuration
            ? std::move(warm_view)
            : glib::GObjectRef<WebKitWebView>(new_web_view(spec.configuration));
    if (!web_view) return base::Error("WebKit could not create a web view");
    add_document_start_scripts(web_view.get(), spec.document_start_scripts);
    GtkWindow* window = new_window(spec, web_view.get());

    WebKitWebView* related_view = related_view_of(spec.configuration);
    const bool answers_request = spec.configuration.has_value();
    auto context = std::make_shared<webkit::WindowContext>();
    context->label = spec.label;
    context->events = std::move(events);
    context->navigation_filter = std::move(spec.navigation_filter);
    context->new_window_handler = std::move(spec.new_window_handler);
    context->download_handler = std::move(spec.download_handler);
    context->configuration = std::move(spec.configuration);
    context->window = window;
    context->web_view = web_view.get();
    connect_window_events(context);
    webkit::connect_web_view_policy(context);
    connect_new_window_requests(context);
    webkit::track_page_load_failures(web_view.get());
    webkit::connect_downloads(context, std::make_shared<const webkit::SaveDialogHost>(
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
        std::make_shared<ShellWindow>(spec.label, window, web_view.get(), related_view));
}

}  // namespace shell::gtk4
