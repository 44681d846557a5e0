#include "service/rotating_log_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using service::log_file_limit;
using service_test::read_file;
using service_test::write_file;

// Numbered lines of 100 bytes, `size` bytes in all.
std::string numbered_lines(std::size_t size) {
    std::string text;
    for (std::size_t number = 0; text.size() < size; ++number) {
        std::string line = "line " + std::to_string(number) + " ";
        line.resize(99, '.');
        text += line + '\n';
    }
    text.resize(size);
    return text;
}

// A line of 100 bytes: the word, the number, and dots.
std::string numbered_line(std::string_view word, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", number);
    std::string line = std::string(word) + " " + digits + " ";
    line.resize(99, '.');
    return line + '\n';
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Appends the text in pieces that begin and end anywhere in a line, as the log's thread
// takes them.
void append_in_batches(service::RotatingLogFile& file, std::string_view text) {
    constexpr std::size_t batch = 50'000;
    for (std::size_t at = 0; at < text.size(); at += batch) file.append(text.substr(at, batch));
}

class RotatingLogFileTest : public testing::Test {
protected:
    fs::path log() const { return dir_.path() / "service.log"; }
    fs::path older() const { return dir_.path() / "service.log.1"; }

    service_test::TempDir dir_;
};

TEST_F(RotatingLogFileTest, AppendsToWhatIsThere) {
    write_file(log(), "an earlier run\n");
    service::RotatingLogFile file(log());

    file.append("one\n");
    file.append("two\n");

    EXPECT_EQ(read_file(log()), "an earlier run\none\ntwo\n");
    EXPECT_FALSE(fs::exists(older()));
}

TEST_F(RotatingLogFileTest, AtTheLimitTheFileBecomesTheOneOlderFileBetweenLines) {
    write_file(older(), "from long ago\n");
    const std::string text = numbered_lines(5 * log_file_limit / 2);
    service::RotatingLogFile file(log());

    append_in_batches(file, text);

    const std::string kept_older = read_file(older());
    const std::string kept = read_file(log());
    EXPECT_LE(kept_older.size(), log_file_limit);
    EXPECT_GT(kept_older.size(), log_file_limit - 100);
    EXPECT_LE(kept.size(), log_file_limit);
    // The newest text, in order, from the start of a line.
    const std::string newest = kept_older + kept;
    ASSERT_TRUE(text.ends_with(newest));
    EXPECT_EQ(text[text.size() - newest.size() - 1], '\n');
    EXPECT_EQ(kept_older.back(), '\n');
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

TEST_F(RotatingLogFileTest, AFullFileFromAnEarlierRunIsSetAsideFirst) {
    const std::string earlier = numbered_lines(log_file_limit);
    write_file(log(), earlier);
    service::RotatingLogFile file(log());

    file.append("next\n");

    EXPECT_EQ(read_file(log()), "next\n");
    EXPECT_EQ(read_file(older()), earlier);
}

TEST_F(RotatingLogFileTest, ALineLongerThanTheLimitIsCutAtIt) {
    const std::string line(log_file_limit + 10, 'x');
    service::RotatingLogFile file(log());

    append_in_batches(file, line);

    EXPECT_EQ(read_file(older()), line.substr(0, log_file_limit));
    EXPECT_EQ(read_file(log()), line.substr(log_file_limit));
}

TEST_F(RotatingLogFileTest, BytesThatCannotBeWrittenAreDroppedAndTheFileIsTriedAgain) {
    const fs::path folder = dir_.path() / "not yet";
    service::RotatingLogFile file(folder / "service.log");

    file.append("dropped\n");
    fs::create_directory(folder);
    file.append("kept\n");

    EXPECT_EQ(read_file(folder / "service.log"), "kept\n");
}

TEST_F(RotatingLogFileTest, AFileDeletedOrReplacedBehindItsBackIsOpenedAgainAtThePath) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> take_away;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& path) { fs::remove(path); }},
        {"replaced",
         [](const fs::path& path) {
             write_file(path.string() + ".new", "put in place by hand\n");
             fs::rename(path.string() + ".new", path);
         }},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        fs::remove_all(log());
        service::RotatingLogFile file(log());
        file.append("before\n");

        test_case.take_away(log());

        // Lines keep coming; within about a second they go to the file at the path.
        EXPECT_TRUE(service_test::eventually([&] {
            file.append("after\n");
            return read_file(log()).ends_with("after\n");
        }));
        EXPECT_EQ(read_file(log()).find("before"), std::string::npos);
    }
}

TEST_F(RotatingLogFileTest, WhenTheFileCannotBeSetAsideItStartsAgainSayingWhy) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* reason;
    };
    const Case cases[] = {
        {"a directory", [](const fs::path& path) { fs::create_directory(path); }, "Is a directory"},
        {"a link",
         [this](const fs::path& path) {
             write_file(dir_.path() / "target", "the target\n");
             fs::create_symlink(dir_.path() / "target", path);
         },
         "it is a symbolic link"},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        fs::remove_all(log());
        fs::remove_all(older());
        test_case.plant(older());
        const std::string text = numbered_lines(5 * log_file_limit / 2);
        service::RotatingLogFile file(log());

        append_in_batches(file, text);
        file.append("still logging\n");

        // The file started again twice; the last time it said why at its head.
        const std::string kept = read_file(log());
        const std::string head = std::string("--- the log could not replace service.log.1 (") +
                                 test_case.reason + "); service.log starts again ---\n";
        EXPECT_TRUE(kept.starts_with(head)) << kept.substr(0, 200);
        EXPECT_LE(kept.size(), log_file_limit);
        EXPECT_TRUE(kept.ends_with("still logging\n"));
        EXPECT_TRUE(text.ends_with(kept.substr(head.size(), kept.size() - head.size() - 14)));
        // What is there is left alone.
        if (fs::is_symlink(older())) {
            EXPECT_EQ(read_file(dir_.path() / "target"), "the target\n");
        } else {
            EXPECT_TRUE(fs::is_directory(older()));
            EXPECT_TRUE(fs::is_empty(older()));
        }
    }
}

TEST_F(RotatingLogFileTest, ALinkInPlaceOfTheFileIsNotFollowed) {
    // A link to a file of the user's, and a dangling one that opening with O_CREAT alone
    // would make a file at.
    const fs::path target = dir_.path() / "target";
    const fs::path missing = dir_.path() / "missing";
    write_file(target, "the target\n");
    for (const fs::path& pointed_at : {target, missing}) {
        SCOPED_TRACE(pointed_at.filename().string());
        fs::remove(log());
        fs::create_symlink(pointed_at, log());
        service::RotatingLogFile file(log());

        file.append("a service line\n");

        EXPECT_TRUE(fs::is_symlink(log()));
        EXPECT_EQ(fs::read_symlink(log()), pointed_at);
    }
    EXPECT_EQ(read_file(target), "the target\n");
    EXPECT_FALSE(fs::exists(missing));
}

// Mounts a tmpfs of `size` bytes on the folder in a mount namespace of the test's own, which
// goes with the test's process; false where mounting is not allowed.
bool mount_small_file_system(const fs::path& folder, std::size_t size) {
    const std::string options = "size=" + std::to_string(size);
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

struct Unmount {
    const fs::path& folder;
    ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
};

TEST_F(RotatingLogFileTest, ALineCutByAFullDiskIsEndedBeforeTheNextLine) {
    const fs::path disk = dir_.path() / "disk";
    fs::create_directory(disk);
    if (!mount_small_file_system(disk, 8192)) {
        GTEST_SKIP() << "a file system cannot be mounted here: " << std::strerror(errno);
    }
    const Unmount unmount{disk};
    // Half the room is taken: the log's lines fill the rest, and one of them is cut there.
    write_file(disk / "filler", std::string(4096, 'f'));
    service::RotatingLogFile file(disk / "service.log");
    for (int number = 0; number < 60; ++number) file.append(numbered_line("full", number));

    fs::remove(disk / "filler");
    for (int number = 0; number < 3; ++number) file.append(numbered_line("freed", number));

    const std::vector<std::string> lines = lines_of(read_file(disk / "service.log"));
    ASSERT_GT(lines.size(), 3u);
    int cut_lines = 0;
    for (std::size_t at = 0; at + 3 < lines.size(); ++at) {
        const std::string whole = numbered_line("full", static_cast<int>(at));
        EXPECT_TRUE(whole.starts_with(lines[at])) << lines[at];
        cut_lines += lines[at].size() + 1 < whole.size() ? 1 : 0;
    }
    EXPECT_EQ(cut_lines, 1);
    for (int number = 0; number < 3; ++number) {
        EXPECT_EQ(lines[lines.size() - 3 + number] + '\n', numbered_line("freed", number));
    }
}

}  // namespace
