#include "shell/download_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "shell/private_folder.h"
#include "shell/stale_download_folders.h"

namespace {

namespace fs = std::filesystem;
using shell::DownloadFile;

class DownloadFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/download-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }

    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every name in `folder`, hidden ones included.
    static std::set<std::string> names_in(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    static DownloadFile create(const fs::path& target) {
        auto file = DownloadFile::create(target);
        EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error().text());
        return std::move(file).value();
    }

    fs::path root_;
};

TEST_F(DownloadFileTest, TheEngineWritesInsideAFolderOnlyTheUserCanEnterBesideTheChoice) {
    std::optional<DownloadFile> file = create(root_ / "report.txt");
    const fs::path folder = file->unfinished().parent_path();

    EXPECT_EQ(folder.parent_path(), root_);
    EXPECT_TRUE(shell::is_private_folder_name(folder.filename().string()));
    struct stat facts = {};
    ASSERT_EQ(lstat(folder.c_str(), &facts), 0);
    EXPECT_TRUE(S_ISDIR(facts.st_mode));
    EXPECT_EQ(facts.st_mode & 07777, 0700u);
    EXPECT_EQ(facts.st_uid, geteuid());
    EXPECT_NE(create(root_ / "report.txt").unfinished(), file->unfinished());

    // The folder goes with whatever the engine left in it.
    write(file->unfinished(), "part");
    write(file->unfinished().string() + ".wkdownload", "more");
    file.reset();
    EXPECT_EQ(names_in(root_), std::set<std::string>{});
}

TEST_F(DownloadFileTest, AChoiceInAFolderThatCannotTakeItFailsWithTheReason) {
    auto file = DownloadFile::create(root_ / "missing" / "report.txt");

    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().text(), std::strerror(ENOENT));
}

// What reaches the chosen name once the engine is done, and what is left beside it: the
// private folder never is.
TEST_F(DownloadFileTest, OnlyTheWholeRegularFileTheEngineWroteIsMovedIntoPlace) {
    struct Case {
        const char* name;
        const char* at_choice;  // a file at the chosen name before the dialog; null: none
        // What happens between the choice and the end, given the engine's file and the target.
        std::function<void(const fs::path& unfinished, const fs::path& target)> meanwhile;
        std::optional<std::string> error;  // none: moved
        const char* expected;              // at the chosen name; null: nothing there
    };
    const fs::path victim = root_ / "victim";
    const auto writes = [](const fs::path& unfinished, const fs::path&) {
        write(unfinished, "new");
    };
    const Case cases[] = {
        {"a free name", nullptr, writes, std::nullopt, "new"},
        {"a file the dialog asked to replace", "old", writes, std::nullopt, "new"},
        {"a file that appeared after the dialog", nullptr,
         [](const fs::path& unfinished, const fs::path& target) {
             write(unfinished, "new");
             write(target, "appeared");
         },
         std::strerror(EEXIST), "appeared"},
        {"nothing written", nullptr, [](const fs::path&, const fs::path&) {}, std::strerror(ENOENT),
         nullptr},
        {"a link at the engine's name", nullptr,
         [&](const fs::path& unfinished, const fs::path&) {
             fs::create_symlink(victim, unfinished);
         },
         "the downloaded file is not a regular file of this user", nullptr},
        {"a folder at the engine's name", nullptr,
         [](const fs::path& unfinished, const fs::path&) { fs::create_directory(unfinished); },
         "the downloaded file is not a regular file of this user", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(victim, "the presenter's own");
        const fs::path target = root_ / c.name;
        if (c.at_choice) write(target, c.at_choice);
        {
            DownloadFile file = create(target);
            c.meanwhile(file.unfinished(), target);

            auto moved = file.complete();

            EXPECT_EQ(moved.ok() ? std::nullopt : std::optional(moved.error().text()), c.error);
        }
        if (c.expected) {
            EXPECT_EQ(read(target), c.expected);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
        EXPECT_EQ(read(victim), "the presenter's own");
        fs::remove(target);
        EXPECT_EQ(names_in(root_), std::set<std::string>{"victim"});
    }
}

// Another user who could write to the chosen folder cannot make the move take their file: the
// private folder is reached through the descriptor it was made with, not through its name.
TEST_F(DownloadFileTest, ALinkInPlaceOfThePrivateFolderIsNeverFollowed) {
    fs::create_directory(root_ / "planted");
    write(root_ / "planted" / "download", "planted");
    DownloadFile file = create(root_ / "report.txt");
    const fs::path folder = file.unfinished().parent_path();
    fs::rename(folder, root_ / "moved-away");
    fs::create_directory_symlink(root_ / "planted", folder);

    auto moved = file.complete();

    ASSERT_FALSE(moved.ok());
    EXPECT_FALSE(fs::exists(root_ / "report.txt"));
    EXPECT_EQ(read(root_ / "planted" / "download"), "planted");
}

// What a program that was killed during a download left, beside what only looks like it.
TEST_F(DownloadFileTest, StaleFoldersAreRemovedOnlyWhenTheyAreOurs) {
    const fs::path victim = root_ / "victim";
    struct Case {
        const char* name;
        std::function<void(const fs::path& at)> make;
        bool removed;
    };
    const auto private_folder = [](mode_t mode) {
        return [mode](const fs::path& at) {
            fs::create_directory(at);
            write(at / "download.wkdownload", "part");
            chmod(at.c_str(), mode);
        };
    };
    const Case cases[] = {
        {".corvel-download-stale1", private_folder(0700), true},
        {".corvel-download-linked",
         [&](const fs::path& at) {
             private_folder(0700)(at);
             fs::create_symlink(victim, at / "download");
         },
         true},
        {".corvel-download-open01", private_folder(0755), false},
        {".corvel-download-short", private_folder(0700), false},
        {".corvel-download-toolong", private_folder(0700), false},
        {"corvel-download-abcdef", private_folder(0700), false},
        {".corvel-download-toadir",
         [](const fs::path& at) {
             fs::create_directory(at.string() + "-target");
             write(at.string() + "-target/kept", "");
             chmod((at.string() + "-target").c_str(), 0700);
             fs::create_directory_symlink(at.string() + "-target", at);
         },
         false},
        {".corvel-download-afile1", [](const fs::path& at) { write(at, "a file"); }, false},
        {".corvel-download-afifo1", [](const fs::path& at) { mkfifo(at.c_str(), 0600); }, false},
    };
    write(victim, "the presenter's own");
    for (const Case& c : cases) c.make(root_ / c.name);
    // A download that runs meanwhile in another instance keeps its folder.
    auto running = shell::PrivateFolder::make(root_.string());
    ASSERT_TRUE(running.ok());

    shell::remove_stale_download_folders(root_);

    for (const Case& c : cases) {
        EXPECT_EQ(!fs::exists(fs::symlink_status(root_ / c.name)), c.removed) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(root_ / running->name()));
    EXPECT_TRUE(fs::exists(root_ / ".corvel-download-toadir-target" / "kept"));
    EXPECT_EQ(read(victim), "the presenter's own");
}

// CI runs as root: a folder of the pattern that another user owns is theirs to keep.
TEST_F(DownloadFileTest, AnotherUsersFolderOfTheSameNameIsKept) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    const fs::path theirs = root_ / ".corvel-download-theirs";
    fs::create_directory(theirs);
    chmod(theirs.c_str(), 0700);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);

    shell::remove_stale_download_folders(root_);

    EXPECT_TRUE(fs::is_directory(theirs));
}

}  // namespace
