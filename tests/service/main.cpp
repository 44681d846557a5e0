#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
    // As in the shell: stopping a service writes to a pipe whose reader may be gone, which
    // must fail with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
