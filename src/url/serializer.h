#pragma once

#include <string>

#include "url/record.h"

namespace url {

// The URL serializer of the WHATWG URL Standard.
std::string serialize_url(const Url::Record& url);

// The URL path serializer.
std::string serialize_path(const Url::Record& url);

}  // namespace url
