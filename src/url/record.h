#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "url/host.h"
#include "url/url.h"

namespace url {

// The URL record. Every string in it is ASCII: the parser percent-encodes the rest.
struct Url::Record {
    std::string scheme;
    std::string username;
    std::string password;
    std::optional<Host> host;
    std::optional<std::uint16_t> port;
    // The path is a list of segments, or for URLs such as mailto: one opaque string.
    std::vector<std::string> path;
    std::optional<std::string> opaque_path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool has_opaque_path() const { return opaque_path.has_value(); }
};

}  // namespace url
