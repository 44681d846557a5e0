#include "shell/webkit/downloads.h"

#include <glib.h>

#include <optional>
#include <string>
#include <utility>

#include "shell/glib/download_file.h"
#include "shell/glib/download_folder.h"
#include "shell/glib/signal_connection.h"
#include "url/url.h"

namespace shell::webkit {
namespace {

// On a web view: a weak share of its window's context. On the downloads' announcer: set
// once they are watched.
constexpr const char* window_key = "corvel-window-context";
constexpr const char* watched_key = "corvel-downloads-watched";

std::shared_ptr<WindowContext> window_of(WebKitDownload* download) {
    WebKitWebView* web_view = webkit_download_get_web_view(download);
    if (!web_view) return nullptr;
    auto* share = static_cast<std::weak_ptr<WindowContext>*>(
        g_object_get_data(G_OBJECT(web_view), window_key));
    return share ? share->lock() : nullptr;
}

// Where the file comes from: the response's address once there is one (it follows
// redirects), else the request's.
std::optional<url::Url> source_of(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    const char* uri = response ? webkit_uri_response_get_uri(response)
                               : webkit_uri_request_get_uri(webkit_download_get_request(download));
    auto parsed = url::parse(uri ? uri : "");
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
}

// One download from the user's choice on.
struct Download {
    std::shared_ptr<const SaveDialogHost> host;
    glib::DownloadFile file;
};

// WebKitGTK 6.0 takes the destination as a path, 4.1 as a file URI.
void save_to(glib::DownloadFile& file, WebKitDownload* download,
             const std::filesystem::path& target) {
    glib::choose_target(file, target);
#if CORVEL_WEBKIT_6
    const std::string destination = file.temporary.string();
#else
    char* uri = g_filename_to_uri(file.temporary.c_str(), nullptr, nullptr);
    if (!uri) {
        file.temporary.clear();
        webkit_download_cancel(download);
        return;
    }
    const std::string destination = uri;
    g_free(uri);
#endif
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, destination.c_str());
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested_name,
                               gpointer share) {
    auto& job = glib::shared_data<Download>(share);
    auto window = window_of(download);
    WebKitWebView* web_view = webkit_download_get_web_view(download);
    GtkWindow* parent = web_view ? job.host->window_showing(web_view) : nullptr;
    auto source = source_of(download);
    std::optional<SaveAsRequest> save_as;
    if (window && window->download_handler && parent && source) {
        save_as = window->download_handler(
            DownloadRequest{std::move(source).value(), suggested_name ? suggested_name : ""});
    }
    if (!save_as) {
        webkit_download_cancel(download);
        return TRUE;
    }
    // Since WebKitGTK 2.40 returning TRUE without a destination holds the download until
    // webkit_download_set_destination() or webkit_download_cancel(); it is kept referenced
    // until the user has answered.
    std::shared_ptr<WebKitDownload> held(WEBKIT_DOWNLOAD(g_object_ref(download)), g_object_unref);
    job.host->show_save_dialog(parent, glib::download_folder(), save_as->name(),
                               [held, shared = *static_cast<std::shared_ptr<Download>*>(share)](
                                   std::optional<std::filesystem::path> chosen) {
                                   if (chosen) {
                                       save_to(shared->file, held.get(), *chosen);
                                   } else {
                                       webkit_download_cancel(held.get());
                                   }
                               });
    return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer share) {
    glib::note_failure(
        glib::shared_data<Download>(share).file, error,
        g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER));
}

// Follows `failed` when the download did not complete.
void on_finished(WebKitDownload*, gpointer share) {
    glib::finish(glib::shared_data<Download>(share).file);
}

void on_download_started(GObject*, WebKitDownload* download, gpointer share) {
    auto window = window_of(download);
    const char* requested = webkit_uri_request_get_uri(webkit_download_get_request(download));
    // Whatever the window may not load is not saved either. (WebKit may have sent the
    // request already: it starts a download from the context menu before announcing it.)
    if (!window || !window->download_handler || !allows_uri(*window, requested)) {
        webkit_download_cancel(download);
        return;
    }
    auto job = std::make_shared<Download>();
    job->host = *static_cast<std::shared_ptr<const SaveDialogHost>*>(share);
    glib::connect_shared(download, "decide-destination", G_CALLBACK(on_decide_destination), job);
    glib::connect_shared(download, "failed", G_CALLBACK(on_failed), job);
    glib::connect_shared(download, "finished", G_CALLBACK(on_finished), job);
}

// Downloads are announced by the web context (WebKitGTK 4.1) or the network session (6.0)
// that all related web views share; one handler for each finds the window through the
// download's web view.
void watch_downloads(WebKitWebView* web_view, const std::shared_ptr<const SaveDialogHost>& host) {
#if CORVEL_WEBKIT_6
    GObject* announcer = G_OBJECT(webkit_web_view_get_network_session(web_view));
#else
    GObject* announcer = G_OBJECT(webkit_web_view_get_context(web_view));
#endif
    if (g_object_get_data(announcer, watched_key)) return;
    g_object_set_data(announcer, watched_key, GINT_TO_POINTER(1));
    glib::connect_shared(announcer, "download-started", G_CALLBACK(on_download_started), host);
}

}  // namespace

void connect_downloads(const std::shared_ptr<WindowContext>& context,
                       std::shared_ptr<const SaveDialogHost> host) {
    g_object_set_data_full(
        G_OBJECT(context->web_view), window_key, new std::weak_ptr<WindowContext>(context),
        [](gpointer share) { delete static_cast<std::weak_ptr<WindowContext>*>(share); });
    watch_downloads(context->web_view, host);
}

}  // namespace shell::webkit
