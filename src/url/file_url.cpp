#include <string_view>

#include "url/percent_encoding.h"
#include "url/url.h"

namespace url {

namespace {

// Bytes of a path component written as they are: printable ASCII except these.
constexpr EncodeSet path_component_encode_set = c0_control_encode_set.with(" \"#%/<>?\\`{}");

void append_component(std::string& output, std::string_view component) {
    output.push_back('/');
    for (char byte : component) {
        auto value = static_cast<unsigned char>(byte);
        if (path_component_encode_set.contains(value)) {
            append_percent_encoded_byte(output, value);
        } else {
            output.push_back(byte);
        }
    }
}

}  // namespace

std::optional<std::string> file_url_from_path(std::string_view absolute_path) {
    if (absolute_path.empty() || absolute_path.front() != '/') return std::nullopt;
    std::string output = "file://";
    // Empty components (repeated slashes) and "." name no folder of their own.
    while (!absolute_path.empty()) {
        auto slash = absolute_path.find('/');
        std::string_view component = absolute_path.substr(0, slash);
        if (!component.empty() && component != ".") append_component(output, component);
        absolute_path.remove_prefix(slash == std::string_view::npos ? absolute_path.size()
                                                                    : slash + 1);
    }
    // The root itself.
    if (output.size() == std::string_view("file://").size()) output.push_back('/');
    return output;
}

}  // namespace url
