/*
 * Reloads a window's page after its web process ends, unless the program ended it itself through
 * the API. The load-changed and notify::uri handlers keep the last address shown in a
 * ReturnAddress, passing it through the window's navigation filter. The web-process-terminated
 * handler writes a line to standard error and arms a timeout after the schedule's delay. That
 * timeout then checks again every end_check_interval until the schedule lets the reload go. All
 * three handlers share one PageReload, and `pending` names the single timeout waiting at any time.
 */
#include "shell/webkitgtk/page_reload.h"

#include <glib.h>

#include <chrono>
#include <string>
#include <utility>

#include "base/stderr_line.h"
#include "shell/glib/signal_connection.h"
#include "shell/page_reload_schedule.h"
#include "shell/webkitgtk/page_processes_linux.h"
#include "shell/window_rules.h"

namespace shell::webkitgtk {
namespace {

// Lives as long as the web view's handlers; a reload still waiting when the view goes is
// dropped with it.
struct PageReload {
    PageReload(std::shared_ptr<WindowContext> context_, std::string first_uri)
        : context(std::move(context_)), return_to(std::move(first_uri)) {}
    PageReload(const PageReload&) = delete;
    PageReload& operator=(const PageReload&) = delete;
    ~PageReload() {
        if (pending) g_source_remove(pending);
    }

    std::shared_ptr<WindowContext> context;
    ReturnAddress return_to;
    // The schedule reads the time through this clock, the monotonic steady_clock.
    PageReloadSchedule schedule{[] { return std::chrono::steady_clock::now(); }};
    // Id of the waiting timeout, 0 for none; kept so a later end, or the destructor, can remove
    // it.
    guint pending = 0;
};

// Only a crash and the memory limit get their own kinds; every other reason reaching here is
// reported as plain `ended`.
PageProcessEnd end_of(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return PageProcessEnd::crashed;
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return PageProcessEnd::out_of_memory;
        default: return PageProcessEnd::ended;
    }
}

void remember(PageReload& reload, WebKitWebView* web_view) {
    // With no address yet the view gives null, which is passed on as an empty string.
    const char* uri = webkit_web_view_get_uri(web_view);
    reload.return_to.shown(reload.context->navigation_filter, uri ? uri : "");
}

void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer share) {
    // At COMMITTED the address is that of the page now shown, not one merely requested and perhaps
    // redirected.
    if (event == WEBKIT_LOAD_COMMITTED) remember(glib::shared_data<PageReload>(share), web_view);
}

// Outside a load the address changes only within the page shown (history.pushState, a
// fragment).
void on_uri_changed(WebKitWebView* web_view, GParamSpec*, gpointer share) {
    if (!webkit_web_view_is_loading(web_view))
        remember(glib::shared_data<PageReload>(share), web_view);
}

guint milliseconds(std::chrono::milliseconds delay) {
    return static_cast<guint>(delay.count());
}

// Every run returns G_SOURCE_REMOVE; to wait longer it adds a fresh timeout, so `pending` always
// names the source that is live.
gboolean reload_when_ended(gpointer data) {
    auto& reload = *static_cast<PageReload*>(data);
    // The schedule is told whether no page process is still ending, and its answer decides between
    // loading now and checking again.
    if (reload.schedule.may_reload(!page_process_ending())) {
        // Cleared first: GLib removes this source itself on return, so the destructor must not
        // remove it again.
        reload.pending = 0;
        webkit_web_view_load_uri(reload.context->web_view, reload.return_to.address().c_str());
    } else {
        reload.pending = g_timeout_add(milliseconds(PageReloadSchedule::end_check_interval),
                                       reload_when_ended, &reload);
    }
    return G_SOURCE_REMOVE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer share) {
    // Only the program itself ends a page process through the API, when it ends.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    auto& reload = glib::shared_data<PageReload>(share);
    base::write_stderr_line(page_process_end_line(reload.context->message_name, end_of(reason)));
    // The delay is taken from the schedule on each end, before any old timeout is dropped.
    const auto delay = reload.schedule.delay_after_end();
    // An earlier end's waiting reload is replaced, so one end after another still gives a single
    // reload.
    if (reload.pending) g_source_remove(reload.pending);
    // Never from inside the signal: WebKit is still taking the old process down.
    reload.pending = g_timeout_add(milliseconds(delay), reload_when_ended, &reload);
}

}  // namespace

void connect_page_reload(const std::shared_ptr<WindowContext>& context, std::string first_uri) {
    // One PageReload, shared by the three handlers below.
    auto reload = std::make_shared<PageReload>(context, std::move(first_uri));
    glib::connect_shared(context->web_view, "load-changed", G_CALLBACK(on_load_changed), reload);
    glib::connect_shared(context->web_view, "notify::uri", G_CALLBACK(on_uri_changed), reload);
    glib::connect_shared(context->web_view, "web-process-terminated",
                         G_CALLBACK(on_web_process_terminated), reload);
}

void end_page_process(WebKitWebView* web_view) {
    // WebKit reports this end as TERMINATED_BY_API, which on_web_process_terminated ignores, so it
    // gives no line and no reload.
    webkit_web_view_terminate_web_process(web_view);
}

}  // namespace shell::webkitgtk
