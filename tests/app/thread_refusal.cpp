#include "thread_refusal.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int unlimited = -1;
std::atomic<int> threads_left{unlimited};

// Takes one thread from the allowance; false when none is left.
bool take_thread() {
    int left = threads_left.load();
    while (left != unlimited) {
        if (left == 0) return false;
        if (threads_left.compare_exchange_weak(left, left - 1)) return true;
    }
    return true;
}

}  // namespace

namespace app_test {

void refuse_threads_after(int allowed) {
    threads_left = allowed;
}

void allow_threads() {
    threads_left = unlimited;
}

}  // namespace app_test

// Takes the place of the C library's function for this program (std::thread calls it through
// the dynamic linker, which looks in the program first), and hands on to the real one.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real_create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    if (!take_thread()) return EAGAIN;
    return real_create(thread, attributes, start, argument);
}
