#include "shell/webkitgtk/web_views.h"

#include "shell/webkitgtk/web_view_settings.h"

namespace shell::webkitgtk {

WebKitWebView* related_view_of(const std::optional<WebViewConfiguration>& configuration) {
    if (!configuration || !WEBKIT_IS_WEB_VIEW(configuration->native())) return nullptr;
    return WEBKIT_WEB_VIEW(configuration->native());
}

// WebKitGTK 6.0 has no webkit_web_view_new_with_related_view; these properties are what it
// set in 4.1.
WebKitWebView* new_web_view(const std::optional<WebViewConfiguration>& configuration) {
    WebKitWebView* web_view = nullptr;
    if (!configuration) {
        web_view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    } else if (WebKitWebView* related = related_view_of(configuration)) {
        web_view = WEBKIT_WEB_VIEW(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                         webkit_web_view_get_settings(related), "user-content-manager",
                         webkit_web_view_get_user_content_manager(related), "website-policies",
                         webkit_web_view_get_website_policies(related), nullptr));
    }
    if (web_view) apply_web_view_settings(web_view);
    return web_view;
}

void add_document_start_scripts(WebKitWebView* web_view, const std::vector<std::string>& sources) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(web_view);
    for (const std::string& source : sources) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
}

}  // namespace shell::webkitgtk
