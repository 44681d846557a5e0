#include <algorithm>
#include <array>
#include <string_view>

#include "url/url.h"

namespace url {

namespace {

// The schemes whose URLs have a tuple origin: scheme, host and port.
constexpr std::array<std::string_view, 5> tuple_origin_schemes{"http", "https", "ws", "wss", "ftp"};

bool has_tuple_origin(const std::string& scheme) {
    return std::ranges::find(tuple_origin_schemes, scheme) != tuple_origin_schemes.end();
}

}  // namespace

std::string origin_of(const Url& url) {
    // A blob URL has the origin of the URL in its path, whatever that URL's scheme; a blob
    // URL may wrap another one.
    Url current = url;
    while (current.scheme() == "blob") {
        auto inner = parse(current.pathname());
        if (!inner) return "null";
        current = std::move(inner).value();
    }
    if (!has_tuple_origin(current.scheme())) return "null";
    // The parser has already dropped a default port, so a port here is always written.
    return current.scheme() + "://" + current.host();
}

}  // namespace url
