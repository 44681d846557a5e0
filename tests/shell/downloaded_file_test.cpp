#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/glib/download_folder.h"
#include "shell/glib/file_move_linux.h"

namespace {

namespace fs = std::filesystem;
using shell::glib::download_folder_for;
using shell::glib::move_into_place;

class DownloadedFile : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/downloaded-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
};

TEST_F(DownloadedFile, FolderIsTheXdgDownloadFolderWhenItExistsElseHome) {
    fs::create_directories(root_ / "Downloads");
    write(root_ / "a-file", "");
    const fs::path home = "/home/u";
    struct Case {
        const char* name;
        std::string xdg;
        bool unset;
        fs::path expected;
    };
    const Case cases[] = {
        {"set and present", (root_ / "Downloads").string(), false, root_ / "Downloads"},
        {"unset", "", true, home},
        {"empty", "", false, home},
        {"missing", (root_ / "Missing").string(), false, home},
        {"a file, not a folder", (root_ / "a-file").string(), false, home},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(download_folder_for(c.unset ? nullptr : c.xdg.c_str(), home), c.expected)
            << c.name;
    }
}

TEST_F(DownloadedFile, ReplacesTheChosenFileWhenAllowed) {
    write(root_ / ".part", "new");
    write(root_ / "report.txt", "old");

    ASSERT_TRUE(move_into_place(root_ / ".part", root_ / "report.txt", true).ok());

    EXPECT_EQ(read(root_ / "report.txt"), "new");
    EXPECT_FALSE(fs::exists(root_ / ".part"));
}

TEST_F(DownloadedFile, TakesAFreeName) {
    write(root_ / ".part", "new");

    ASSERT_TRUE(move_into_place(root_ / ".part", root_ / "report.txt", false).ok());

    EXPECT_EQ(read(root_ / "report.txt"), "new");
    EXPECT_FALSE(fs::exists(root_ / ".part"));
}

// A file that appeared after the dialog said the name was free is not destroyed.
TEST_F(DownloadedFile, KeepsAFileThatAppearedMeanwhile) {
    write(root_ / ".part", "new");
    write(root_ / "report.txt", "appeared");

    auto moved = move_into_place(root_ / ".part", root_ / "report.txt", false);

    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().text(), std::strerror(EEXIST));
    EXPECT_EQ(read(root_ / "report.txt"), "appeared");
}

}  // namespace
