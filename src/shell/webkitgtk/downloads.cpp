#include "shell/webkitgtk/downloads.h"

#include <glib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/stderr_line.h"
#include "shell/download_file.h"
#include "shell/glib/download_folder.h"
#include "shell/glib/signal_connection.h"
#include "shell/stale_download_folders.h"
#include "shell/window_rules.h"

namespace shell::webkitgtk {
namespace {

// On a web view: a weak share of its window's context. On the downloads' announcer: its
// Downloads, set once they are watched.
constexpr const char* window_key = "corvel-window-context";
constexpr const char* downloads_key = "corvel-downloads";

constexpr const char* network_process_ended = "the web engine's network process ended";

std::shared_ptr<WindowContext> window_of(WebKitDownload* download) {
    WebKitWebView* web_view = webkit_download_get_web_view(download);
    if (!web_view) return nullptr;
    auto* share = static_cast<std::weak_ptr<WindowContext>*>(
        g_object_get_data(G_OBJECT(web_view), window_key));
    return share ? share->lock() : nullptr;
}

// Where the file comes from: the response's address once there is one (it follows
// redirects), else the request's.
std::string_view source_of(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    const char* uri = response ? webkit_uri_response_get_uri(response)
                               : webkit_uri_request_get_uri(webkit_download_get_request(download));
    return uri ? uri : "";
}

// One download from the user's choice on.
struct Download {
    std::shared_ptr<const SaveDialogHost> host;
    std::weak_ptr<WindowContext> window;  // the window whose page started it
    std::string message_name;             // how lines on standard error name the program
    std::optional<DownloadFile> file;     // from the user's choice until the engine is done
    std::optional<std::string> failure;   // why the engine gave up, but for a cancel
};

// Every download of one announcer, so that those still running at the program's end leave
// nothing behind.
struct Downloads {
    std::shared_ptr<const SaveDialogHost> host;
    std::vector<std::weak_ptr<Download>> running;
};

std::string failed_line(const Download& job) {
    return job.message_name + ": download failed, nothing saved: ";
}

std::string not_saved_line(const Download& job, const std::filesystem::path& target) {
    return job.message_name + ": download not saved as " + target.string() + ": ";
}

// Said on standard error, a line that starts with `line_start`, and in a dialog modal to the
// download's window, while that shows it.
void tell_failure(const Download& job, const std::string& line_start, const std::string& reason) {
    base::write_stderr_line(line_start + reason);
    auto window = job.window.lock();
    job.host->show_save_failure(window ? job.host->window_showing(window->web_view) : nullptr,
                                "The file could not be saved: " + reason);
}

// WebKitGTK 6.0 takes the destination as a path, 4.1 as a file URI.
std::optional<std::string> destination_of(const std::filesystem::path& unfinished) {
#if CORVEL_WEBKIT_6
    return unfinished.string();
#else
    char* uri = g_filename_to_uri(unfinished.c_str(), nullptr, nullptr);
    if (!uri) return std::nullopt;
    std::string destination = uri;
    g_free(uri);
    return destination;
#endif
}

// The chosen folder is cleared first of what a program that was killed left there.
void save_to(Download& job, WebKitDownload* download, const std::filesystem::path& target) {
    remove_stale_download_folders(target.parent_path());
    auto file = DownloadFile::create(target);
    if (!file) {
        tell_failure(job, not_saved_line(job, target), file.error().text());
        webkit_download_cancel(download);
        return;
    }
    auto destination = destination_of(file->unfinished());
    if (!destination) {
        webkit_download_cancel(download);
        return;
    }
    job.file = std::move(file).value();
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, destination->c_str());
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested_name,
                               gpointer share) {
    auto& job = glib::shared_data<Download>(share);
    auto window = window_of(download);
    WebKitWebView* web_view = webkit_download_get_web_view(download);
    GtkWindow* parent = web_view ? job.host->window_showing(web_view) : nullptr;
    std::optional<SaveAsRequest> save_as;
    if (window && parent) {
        save_as = save_as_for(window->download_handler, source_of(download),
                              suggested_name ? suggested_name : "");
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
                                       save_to(*shared, held.get(), *chosen);
                                   } else {
                                       webkit_download_cancel(held.get());
                                   }
                               });
    return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer share) {
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
        return;
    }
    glib::shared_data<Download>(share).failure = error ? error->message : "";
}

// Follows `failed` when the download did not complete. A whole file is moved into place;
// either way the private folder goes, with whatever is left in it.
void on_finished(WebKitDownload*, gpointer share) {
    auto& job = glib::shared_data<Download>(share);
    std::optional<DownloadFile> file = std::exchange(job.file, std::nullopt);
    if (!file) return;
    if (job.failure) {
        file.reset();
        tell_failure(job, failed_line(job), *job.failure);
        return;
    }
    auto moved = file->complete();
    const std::string line_start = not_saved_line(job, file->target());
    file.reset();
    if (!moved) tell_failure(job, line_start, moved.error().text());
}

// WebKit drops a download without a signal when its network process ends: a file still
// being written then is lost.
void on_download_dropped(gpointer share, GObject*) {
    auto* job = static_cast<std::shared_ptr<Download>*>(share);
    if ((*job)->file) {
        (*job)->file.reset();
        tell_failure(**job, failed_line(**job), network_process_ended);
    }
    delete job;
}

void on_download_started(GObject*, WebKitDownload* download, gpointer share) {
    auto window = window_of(download);
    const char* requested = webkit_uri_request_get_uri(webkit_download_get_request(download));
    // Whatever the window may not load is not saved either. (WebKit may have sent the
    // request already: it starts a download from the context menu before announcing it.)
    if (!window || !may_start_download(window->navigation_filter, window->download_handler,
                                       requested ? requested : "")) {
        webkit_download_cancel(download);
        return;
    }
    auto& downloads = glib::shared_data<Downloads>(share);
    auto job = std::make_shared<Download>();
    job->host = downloads.host;
    job->window = window;
    job->message_name = window->message_name;
    std::erase_if(downloads.running, [](const auto& running) { return running.expired(); });
    downloads.running.push_back(job);
    glib::connect_shared(download, "decide-destination", G_CALLBACK(on_decide_destination), job);
    glib::connect_shared(download, "failed", G_CALLBACK(on_failed), job);
    glib::connect_shared(download, "finished", G_CALLBACK(on_finished), job);
    g_object_weak_ref(G_OBJECT(download), on_download_dropped, new std::shared_ptr<Download>(job));
}

// Downloads are announced by the web context (WebKitGTK 4.1) or the network session (6.0)
// that all related web views share.
GObject* announcer_of(WebKitWebView* web_view) {
#if CORVEL_WEBKIT_6
    return G_OBJECT(webkit_web_view_get_network_session(web_view));
#else
    return G_OBJECT(webkit_web_view_get_context(web_view));
#endif
}

// One handler for each announcer finds the window through the download's web view. The first
// also clears the download folder of what a program that was killed left there.
void watch_downloads(WebKitWebView* web_view, const std::shared_ptr<const SaveDialogHost>& host) {
    GObject* announcer = announcer_of(web_view);
    if (g_object_get_data(announcer, downloads_key)) return;
    auto downloads = std::make_shared<Downloads>(Downloads{host, {}});
    g_object_set_data_full(
        announcer, downloads_key, new std::shared_ptr<Downloads>(downloads),
        [](gpointer share) { delete static_cast<std::shared_ptr<Downloads>*>(share); });
    glib::connect_shared(announcer, "download-started", G_CALLBACK(on_download_started), downloads);
    remove_stale_download_folders(glib::download_folder());
}

}  // namespace

void connect_downloads(const std::shared_ptr<WindowContext>& context,
                       std::shared_ptr<const SaveDialogHost> host) {
    g_object_set_data_full(
        G_OBJECT(context->web_view), window_key, new std::weak_ptr<WindowContext>(context),
        [](gpointer share) { delete static_cast<std::weak_ptr<WindowContext>*>(share); });
    watch_downloads(context->web_view, host);
}

void discard_unfinished_downloads(WebKitWebView* web_view) {
    auto* downloads = static_cast<std::shared_ptr<Downloads>*>(
        g_object_get_data(announcer_of(web_view), downloads_key));
    if (!downloads) return;
    for (const auto& running : (*downloads)->running) {
        if (auto job = running.lock()) job->file.reset();
    }
}

}  // namespace shell::webkitgtk
