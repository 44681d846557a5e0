#include "shell/glib/runtime_dir.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// GLib keeps its first answer for the whole process, and ctest runs each test in a process
// of its own.
TEST(RuntimeDir, WithoutOneFromTheSessionThisRunGetsAPrivateShortFolder) {
    ASSERT_EQ(unsetenv("XDG_RUNTIME_DIR"), 0);
    auto runtime_dir = shell::glib::RuntimeDir::for_this_run();
    const std::filesystem::path folder = runtime_dir.path();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.parent_path(), "/tmp");
    struct stat status {};
    ASSERT_EQ(lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_EQ(g_get_user_runtime_dir(), folder.string());
    EXPECT_EQ(getenv("XDG_RUNTIME_DIR"), nullptr) << "children inherit the environment as given";

    // What WebKit leaves there goes with it.
    std::filesystem::create_directory(folder / "webkitgtk");
    std::ofstream(folder / "webkitgtk" / "bus-proxy-1") << "x";
    runtime_dir.remove();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(RuntimeDir, TheSessionsOwnFolderStays) {
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1), 0);
    EXPECT_TRUE(shell::glib::RuntimeDir::for_this_run().path().empty());
    EXPECT_STREQ(getenv("XDG_RUNTIME_DIR"), "/run/user/1000");
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
