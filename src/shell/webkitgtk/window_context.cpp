#include "shell/webkitgtk/window_context.h"

#include <utility>

namespace shell::webkitgtk {

std::shared_ptr<WindowContext> make_window_context(WindowSettings& settings,
                                                   std::shared_ptr<RunEventQueue> events,
                                                   GtkWindow* window, WebKitWebView* web_view,
                                                   std::string message_name) {
    auto context = std::make_shared<WindowContext>();
    context->label = settings.label;
    context->message_name = std::move(message_name);
    context->events = std::move(events);
    context->navigation_filter = std::move(settings.navigation_filter);
    context->new_window_handler = std::move(settings.new_window_handler);
    context->download_handler = std::move(settings.download_handler);
    context->configuration = std::move(settings.configuration);
    context->window = window;
    context->web_view = web_view;
    return context;
}

void report_close_request(const WindowContext& context) {
    context.events->deliver(WindowEvent{context.label, WindowEventKind::close_requested});
}

}  // namespace shell::webkitgtk
