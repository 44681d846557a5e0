#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/glib/download_file.h"
#include "shell/glib/download_folder.h"
#include "shell/glib/file_move_linux.h"

namespace {

namespace fs = std::filesystem;
using shell::glib::download_folder_for;
using shell::glib::DownloadFile;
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

TEST_F(DownloadedFile, ChoosingANameGivesAHiddenFreshTemporaryBesideIt) {
    write(root_ / "taken.txt", "old");
    DownloadFile free_name, taken_name, again;

    shell::glib::choose_target(free_name, root_ / "free.txt");
    shell::glib::choose_target(taken_name, root_ / "taken.txt");
    shell::glib::choose_target(again, root_ / "taken.txt");

    EXPECT_FALSE(free_name.may_replace);
    EXPECT_TRUE(taken_name.may_replace);  // the dialog has asked
    EXPECT_EQ(taken_name.temporary.parent_path(), root_);
    EXPECT_TRUE(taken_name.temporary.filename().string().starts_with("."));
    EXPECT_NE(taken_name.temporary, again.temporary);
}

// What reaches the chosen name once the engine is done: the whole file, or nothing; the
// temporary file goes either way.
TEST_F(DownloadedFile, FinishingMovesOnlyAWholeFileIntoPlace) {
    struct Case {
        const char* name;
        bool failed;
        bool chosen_name_taken_meanwhile;
        const char* expected;  // at the chosen name; null: nothing there
    };
    const Case cases[] = {
        {"complete", false, false, "new"},
        {"failed part-way", true, false, nullptr},
        {"the name taken after the dialog", false, true, "appeared"},
    };
    for (const Case& c : cases) {
        const fs::path target = root_ / c.name;
        DownloadFile file;
        shell::glib::choose_target(file, target);
        write(file.temporary, "new");
        if (c.chosen_name_taken_meanwhile) write(target, "appeared");
        if (c.failed) shell::glib::note_failure(file, nullptr, false);
        const fs::path temporary = file.temporary;

        shell::glib::finish(file);

        EXPECT_FALSE(fs::exists(temporary)) << c.name;
        if (c.expected) {
            EXPECT_EQ(read(target), c.expected) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(target)) << c.name;
        }
    }
}

}  // namespace
