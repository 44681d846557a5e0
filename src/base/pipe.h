#pragma once

#include "base/result.h"
#include "base/unique_fd.h"

namespace base {

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// A pipe whose ends are both close-on-exec from the start, so no child started meanwhile by
// another thread inherits them. Failure: the operating system's error.
Result<Pipe> make_pipe();

}  // namespace base
