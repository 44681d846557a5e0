// libFuzzer target for the URL parser. The input is a URL, optionally followed by a line
// feed and a base URL (line feeds are no part of a URL: the parser removes them).
// Besides not crashing, it checks that what the parser writes reads back the same:
// serializing, parsing and serializing again changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "url/url.h"

namespace {

void require(bool condition, std::string_view what, std::string_view detail) {
    if (condition) return;
    std::cerr << what << ": " << detail << '\n';
    std::abort();
}

void check_round_trip(const url::Url& parsed) {
    const std::string href = parsed.href();
    auto reparsed = url::parse(href);
    require(reparsed.ok(), "the serialization does not parse", href);
    require(reparsed->href() == href, "the serialization changes when parsed again",
            href + " -> " + reparsed->href());

    // Every getter runs; an origin other than "null" is itself a URL with that origin.
    const std::string origin = url::origin_of(parsed);
    if (origin != "null") {
        auto origin_url = url::parse(origin);
        require(origin_url.ok() && url::origin_of(*origin_url) == origin,
                "the origin does not read back", origin);
    }
    (void)(parsed.protocol() + parsed.username() + parsed.password() + parsed.host() +
           parsed.hostname() + parsed.port() + parsed.pathname() + parsed.search() + parsed.hash());
}

void check_file_url(std::string_view path) {
    auto file_url = url::file_url_from_path(path);
    if (!file_url) return;
    auto parsed = url::parse(*file_url);
    require(parsed.ok() && parsed->scheme() == "file", "the file URL does not parse as one",
            *file_url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto line_feed = text.find('\n');
    std::string_view input = text.substr(0, line_feed);

    std::optional<url::Url> base;
    if (line_feed != std::string_view::npos) {
        auto parsed_base = url::parse(text.substr(line_feed + 1));
        if (parsed_base.ok()) {
            base = parsed_base.value();
            check_round_trip(*base);
        }
    }
    auto parsed = url::parse(input, base ? &*base : nullptr);
    if (parsed.ok()) check_round_trip(*parsed);
    check_file_url(text);
    return 0;
}
