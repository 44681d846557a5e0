// url-inspect: reads one URL per line on standard input, optionally followed by a tab and a
// base URL, and prints what the parser makes of it as one JSON object per line.

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "url/url.h"

namespace {

nlohmann::ordered_json describe(const std::string& input, const url::Url& parsed) {
    return {
        {"input", input},
        {"href", parsed.href()},
        {"origin", url::origin_of(parsed)},
        {"protocol", parsed.protocol()},
        {"username", parsed.username()},
        {"password", parsed.password()},
        {"host", parsed.host()},
        {"hostname", parsed.hostname()},
        {"port", parsed.port()},
        {"pathname", parsed.pathname()},
        {"search", parsed.search()},
        {"hash", parsed.hash()},
    };
}

nlohmann::ordered_json inspect(const std::string& line) {
    auto tab = line.find('\t');
    std::string input = line.substr(0, tab);
    nlohmann::ordered_json failure = {{"input", input}, {"failure", true}};
    if (tab == std::string::npos) {
        auto parsed = url::parse(input);
        return parsed ? describe(input, *parsed) : failure;
    }
    auto base = url::parse(line.substr(tab + 1));
    if (!base) return failure;
    auto parsed = url::parse(input, &*base);
    return parsed ? describe(input, *parsed) : failure;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        // Input that is not UTF-8 is shown with U+FFFD, as the parser reads it.
        std::cout << inspect(line).dump(-1, ' ', false,
                                        nlohmann::ordered_json::error_handler_t::replace)
                  << '\n';
    }
    return 0;
}
