#pragma once

#include <optional>
#include <string_view>

#include "url/record.h"

namespace url {

// The basic URL parser of the WHATWG URL Standard, without state override: the URL
// record, or nothing when the input is not a URL.
std::optional<Url::Record> basic_url_parse(std::string_view input, const Url::Record* base);

}  // namespace url
