#pragma once

#include <string>

namespace shell {

// A cookie the windows send with their requests; see App::set_request_cookie for the
// attributes every backend gives it.
struct RequestCookie {
    std::string name;
    std::string value;
    std::string host;  // the exact host it is sent to, no subdomains
};

}  // namespace shell
