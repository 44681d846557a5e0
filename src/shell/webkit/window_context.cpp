#include "shell/webkit/window_context.h"

#include <utility>

#include "url/url.h"

namespace shell::webkit {

std::shared_ptr<WindowContext> make_window_context(WindowSettings& settings,
                                                   std::shared_ptr<RunEventQueue> events,
                                                   GtkWindow* window, WebKitWebView* web_view) {
    auto context = std::make_shared<WindowContext>();
    context->label = settings.label;
    context->events = std::move(events);
    context->navigation_filter = std::move(settings.navigation_filter);
    context->new_window_handler = std::move(settings.new_window_handler);
    context->download_handler = std::move(settings.download_handler);
    context->configuration = std::move(settings.configuration);
    context->window = window;
    context->web_view = web_view;
    return context;
}

bool allows_uri(const WindowContext& context, const char* uri) {
    auto target = url::parse(uri ? uri : "");
    if (!target) return false;
    return !context.navigation_filter || context.navigation_filter(*target);
}

}  // namespace shell::webkit
