#pragma once

#include <string>

#include "base/result.h"

namespace service {

// A fresh secret for one start of the caption service: random bytes from the operating
// system, as lowercase hexadecimal digits. Failure: the operating system's error.
base::Result<std::string> new_access_token();

}  // namespace service
