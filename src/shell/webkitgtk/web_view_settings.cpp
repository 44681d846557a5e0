#include "shell/webkitgtk/web_view_settings.h"

#include "shell/linux/gpu_rendering_linux.h"

namespace shell::webkitgtk {

void apply_web_view_settings(WebKitWebView* web_view) {
    WebKitSettings* settings = webkit_web_view_get_settings(web_view);
    // Without it WebKit drops window.open() calls that lack a user gesture before any
    // `create`, so the new-window handler would not decide every request.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_enable_media_stream(settings, TRUE);
    // Compositing in software makes the first frame after a page's load a few hundred
    // milliseconds later than painting directly; with a GPU WebKit's default stays.
    if (!os::gpu_rendering_available()) {
        webkit_settings_set_hardware_acceleration_policy(settings,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
}

}  // namespace shell::webkitgtk
