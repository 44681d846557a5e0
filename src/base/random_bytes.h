#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

namespace base {

// `count` bytes from the operating system's random source, fit for secrets. Failure: the
// operating system's error.
Result<std::vector<std::uint8_t>> random_bytes(std::size_t count);

}  // namespace base
