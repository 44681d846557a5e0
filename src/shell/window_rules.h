#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/window.h"

// The rules every window keeps, whatever its platform: a backend turns its web engine's
// signals into calls of these and does what they answer.
namespace shell {

// Whether a window may show `address`: one the URL parser rejects never; otherwise the
// window's navigation filter decides, and without a filter it may show anything.
bool may_show(const NavigationFilter& filter, std::string_view address);

// Whether a download that a page of the window starts from `requested` goes on, to be asked
// about once its response has come: only in a window that takes downloads, and only from an
// address it may show (the engine may already have sent the request).
bool may_start_download(const NavigationFilter& filter, const DownloadHandler& handler,
                        std::string_view requested);

// What to ask the user about a download whose response came from `source` (its address after
// any redirects): the window's answer, or none to cancel it, as for a source the parser
// rejects.
std::optional<SaveAsRequest> save_as_for(const DownloadHandler& handler, std::string_view source,
                                         std::string_view suggested_name);

// The devices a page asks to capture.
struct CaptureRequest {
    bool audio = false;
    bool video = false;
    bool display = false;
};

// A page may use the microphone and nothing else: audio capture alone, asked by a page the
// window may show. Any other permission a page asks for (`request` none) is refused.
bool may_capture(const NavigationFilter& filter, const std::optional<CaptureRequest>& request,
                 std::string_view page_address);

// Where a window goes back to when its page process has ended: the last address it showed
// that it may show, not one it was only on its way to.
class ReturnAddress {
public:
    explicit ReturnAddress(std::string first) : address_(std::move(first)) {}

    // The window now shows `address`.
    void shown(const NavigationFilter& filter, std::string_view address);
    const std::string& address() const { return address_; }

private:
    std::string address_;
};

// How a load ended without its page.
enum class LoadEnd { not_fetched, cancelled, stopped_by_policy };

// Only a page that could not be fetched (the service away, say) failed and is loaded again
// once the service is back; a load cancelled by a newer one, or stopped by a policy (it
// became a download), did not.
constexpr bool is_failed_load(LoadEnd end) {
    return end == LoadEnd::not_fetched;
}

}  // namespace shell
