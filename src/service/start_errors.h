#pragma once

#include <string_view>

namespace service {

// What a start of the service that did not get through says, at the program's start and at
// a restart alike.
inline constexpr std::string_view service_did_not_start = "Local caption service did not start";
inline constexpr std::string_view saved_port_occupied =
    "Saved caption port is occupied. Close the other Corvel preview instance and try again.";

}  // namespace service
