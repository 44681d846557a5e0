#pragma once

namespace base {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a launcher may close
// them). Otherwise the next descriptors the program opens would take those numbers, and a
// line meant for standard error would be written into one of them. Called first thing in
// `main`, before anything else opens a descriptor; false when /dev/null cannot be opened.
bool ensure_standard_streams();

}  // namespace base
