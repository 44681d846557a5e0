#pragma once

namespace base {

// SIGTERM, SIGINT and SIGHUP: the system asking the program to quit. Until the event loop can
// carry a quit out in order, they are held back rather than left to end the process.

// Holds them back: blocked in the calling thread, the main one, and in every thread it starts
// later; and passed on to it from threads that libraries started before `main` (WebKit's
// allocator starts one), which would otherwise take them with their default action. One that
// comes meanwhile waits, pending in the main thread. Called first thing in `main`.
void hold_quit_signals();

// Lets them through again in the calling thread, once handlers of their own have replaced the
// passing on: one that came while they were held is delivered before this returns.
void release_quit_signals();

// Whether one came while they were held.
bool quit_signal_pending();

// For a start that failed before anything was launched, with nothing to stop: from now on a
// quit signal ends the process at once with status 1, the failure's status.
void fail_on_quit_signals();

}  // namespace base
