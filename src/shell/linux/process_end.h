#pragma once

namespace shell::os {

// Ends the process with `code` at once, after writing out buffered standard output.
[[noreturn]] void end_process(int code);

}  // namespace shell::os
