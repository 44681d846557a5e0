#include "url/serializer.h"

namespace url {

std::string serialize_url(const Url::Record& url) {
    // 1.
    std::string output = url.scheme + ":";
    // 2. The authority.
    if (url.host) {
        output += "//";
        if (!url.username.empty() || !url.password.empty()) {
            output += url.username;
            if (!url.password.empty()) output += ":" + url.password;
            output += "@";
        }
        output += serialize_host(*url.host);
        if (url.port) output += ":" + std::to_string(*url.port);
    }
    // 3. Without a host, a path starting with an empty segment would read as an authority.
    if (!url.host && !url.has_opaque_path() && url.path.size() > 1 && url.path[0].empty())
        output += "/.";
    // 4-6.
    output += serialize_path(url);
    if (url.query) output += "?" + *url.query;
    if (url.fragment) output += "#" + *url.fragment;
    return output;
}

std::string serialize_path(const Url::Record& url) {
    // 1.
    if (url.has_opaque_path()) return *url.opaque_path;
    // 2-3.
    std::string output;
    for (const std::string& segment : url.path) output += "/" + segment;
    return output;
}

}  // namespace url
