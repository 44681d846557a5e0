/*
 * Connects two handlers that read the window's navigation filter from the shared WindowContext. A
 * navigation is used or ignored according to may_show on its target address. New-window actions
 * are always used, and other decision types are left to WebKit by returning FALSE. Permission
 * requests are allowed or denied by may_capture, given the capture asked for and the address of
 * the page now shown.
 */
#include "shell/webkitgtk/web_view_policy.h"

#include "shell/glib/signal_connection.h"
#include "shell/window_rules.h"

namespace shell::webkitgtk {
namespace {

std::string_view address_or_empty(const char* uri) {
    // A null address reaches the filter as an empty one.
    return uri ? uri : "";
}

const char* navigation_target(WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer share) {
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
            if (may_show(glib::shared_data<WindowContext>(share).navigation_filter,
                         address_or_empty(navigation_target(decision)))) {
                webkit_policy_decision_use(decision);
            } else {
                webkit_policy_decision_ignore(decision);
            }
            // TRUE tells WebKit the decision is made, so its own handling does not run.
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            // The new-window handler decides at `create`, for every request alike.
            webkit_policy_decision_use(decision);
            return TRUE;
        // Any other type, a response decision for one, gets WebKit's default handling.
        default: return FALSE;
    }
}

// Any other kind of permission request asks for no capture.
std::optional<CaptureRequest> capture_of(WebKitPermissionRequest* request) {
    // A request for anything but user media asks for no capture, so may_capture receives nullopt.
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return std::nullopt;
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    return CaptureRequest{
        .audio = webkit_user_media_permission_is_for_audio_device(media) != FALSE,
        .video = webkit_user_media_permission_is_for_video_device(media) != FALSE,
        .display = webkit_user_media_permission_is_for_display_device(media) != FALSE,
    };
}

gboolean on_permission_request(WebKitWebView* web_view, WebKitPermissionRequest* request,
                               gpointer share) {
    const auto& context = glib::shared_data<WindowContext>(share);
    if (may_capture(context.navigation_filter, capture_of(request),
                    address_or_empty(webkit_web_view_get_uri(web_view)))) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    // TRUE: every request is answered here, none is left open for WebKit's default.
    return TRUE;
}

}  // namespace

void connect_web_view_policy(const std::shared_ptr<WindowContext>& context) {
    glib::connect_shared(context->web_view, "decide-policy", G_CALLBACK(on_decide_policy), context);
    glib::connect_shared(context->web_view, "permission-request", G_CALLBACK(on_permission_request),
                         context);
}

}  // namespace shell::webkitgtk
