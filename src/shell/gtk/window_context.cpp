#include "shell/gtk/window_context.h"

#include "url/url.h"

namespace shell::gtk {

bool allows_uri(const WindowContext& context, const char* uri) {
    auto target = url::parse(uri ? uri : "");
    if (!target) return false;
    return !context.navigation_filter || context.navigation_filter(*target);
}

}  // namespace shell::gtk
