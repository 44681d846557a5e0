#pragma once

// Lets a test make thread creation fail, as it does when a process has reached its limit.
// Every thread this test program creates goes through here.
namespace app_test {

// The next `allowed` threads are created as usual; every later one fails with EAGAIN until
// the refusal is lifted.
void refuse_threads_after(int allowed);
void allow_threads();

}  // namespace app_test
