#include "service/rotating_log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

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

}  // namespace
