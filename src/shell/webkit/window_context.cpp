#include "shell/webkit/window_context.h"

#include "url/url.h"

namespace shell::webkit {

bool allows_uri(const WindowContext& context, const char* uri) {
    auto target = url::parse(uri ? uri : "");
    if (!target) return false;
    return !context.navigation_filter || context.navigation_filter(*target);
}

}  // namespace shell::webkit
