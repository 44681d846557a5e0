#include "url/scheme.h"

#include <algorithm>
#include <array>

namespace url {

namespace {

struct SpecialScheme {
    std::string_view name;
    std::optional<std::uint16_t> default_port;
};

constexpr std::array<SpecialScheme, 6> special_schemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

const SpecialScheme* find_special_scheme(std::string_view scheme) {
    auto found =
        std::find_if(special_schemes.begin(), special_schemes.end(),
                     [scheme](const SpecialScheme& special) { return special.name == scheme; });
    return found == special_schemes.end() ? nullptr : &*found;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
    return find_special_scheme(scheme) != nullptr;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    const SpecialScheme* special = find_special_scheme(scheme);
    return special ? special->default_port : std::nullopt;
}

}  // namespace url
