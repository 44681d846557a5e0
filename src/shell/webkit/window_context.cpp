#include "shell/webkit/window_context.h"

#include <utility>

#include "url/url.h"

namespace shell::webkit {

std::shared_ptr<WindowContext> make_window_context(WindowSpec& spec,
                                                   std::shared_ptr<RunEventQueue> events,
                                                   GtkWindow* window, WebKitWebView* web_view) {
    auto context = std::make_shared<WindowContext>();
    context->label = spec.label;
    context->events = std::move(events);
    context->navigation_filter = std::move(spec.navigation_filter);
    context->new_window_handler = std::move(spec.new_window_handler);
    context->download_handler = std::move(spec.download_handler);
    context->configuration = std::move(spec.configuration);
    context->window = window;
    context->web_view = web_view;
    return context;
}

bool remember_position(WindowContext& context, Position position) {
    const bool changed = !context.last_position || context.last_position->x != position.x ||
                         context.last_position->y != position.y;
    context.last_position = position;
    return changed;
}

bool remember_size(WindowContext& context, Size size) {
    const bool changed = !context.last_size || context.last_size->width != size.width ||
                         context.last_size->height != size.height;
    context.last_size = size;
    return changed;
}

bool allows_uri(const WindowContext& context, const char* uri) {
    auto target = url::parse(uri ? uri : "");
    if (!target) return false;
    return !context.navigation_filter || context.navigation_filter(*target);
}

}  // namespace shell::webkit
