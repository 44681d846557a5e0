#pragma once

namespace shell::webkitgtk {

// Whether a page process of this program is still on its way out: a WebKit web process in
// the program's process tree that has exited but is not yet reaped, or is exiting, or a
// bubblewrap sandbox (WebKitGTK 6.0 runs page processes in one) whose process is gone while
// it still runs. Reads /proc; false when it cannot.
bool page_process_ending();

}  // namespace shell::webkitgtk
