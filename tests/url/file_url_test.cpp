#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "url/url.h"

namespace {

struct FileUrlCase {
    std::string path;
    std::optional<std::string> url;
};

// Shows the row as text: the bytes of its strings' buffers would differ from run to run.
void PrintTo(const FileUrlCase& row, std::ostream* out) {
    *out << testing::PrintToString(row.path) << " -> "
         << (row.url ? testing::PrintToString(*row.url) : "no URL");
}

class FileUrlFromPath : public testing::TestWithParam<FileUrlCase> {};

TEST_P(FileUrlFromPath, EncodesEachComponent) {
    EXPECT_EQ(url::file_url_from_path(GetParam().path), GetParam().url) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileUrlFromPath,
    testing::Values(
        FileUrlCase{"/Volumes/Show Disk/Sample.app/Contents/Resources/runtime/desktop-runtime.mjs",
                    "file:///Volumes/Show%20Disk/Sample.app/Contents/Resources/runtime/"
                    "desktop-runtime.mjs"},
        // UTF-8 bytes and bytes that are not UTF-8 alike, in upper-case hex.
        FileUrlCase{"/opt/Pr\xC3\xA4sentation/\xFFx", "file:///opt/Pr%C3%A4sentation/%FFx"},
        // Every byte of the encoded list, controls and DEL; the rest of printable ASCII stays.
        FileUrlCase{"/a b\"#%<>?\\`{}\x01\x1F\x7F",
                    "file:///a%20b%22%23%25%3C%3E%3F%5C%60%7B%7D%01%1F%7F"},
        FileUrlCase{"/!$&'()*+,-.:;=@[]^_|~", "file:///!$&'()*+,-.:;=@[]^_|~"},
        // Repeated slashes and "." components name no component; ".." is a name like any.
        FileUrlCase{"//srv//./runtime/./x.mjs/", "file:///srv/runtime/x.mjs"},
        FileUrlCase{"/srv/../x", "file:///srv/../x"}, FileUrlCase{"/", "file:///"},
        // Only an absolute path has a file URL.
        FileUrlCase{"runtime/desktop-runtime.mjs", std::nullopt},
        FileUrlCase{"./runtime", std::nullopt}, FileUrlCase{"", std::nullopt}));

TEST(FileUrlFromPath, ResultParsesToTheSamePath) {
    auto file_url = url::file_url_from_path("/srv/Show Disk/r\xC3\xA4/a#b?.mjs");
    ASSERT_TRUE(file_url);
    auto parsed = url::parse(*file_url);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->href(), *file_url);
    EXPECT_EQ(parsed->pathname(), "/srv/Show%20Disk/r%C3%A4/a%23b%3F.mjs");
    EXPECT_EQ(parsed->search(), "");
    EXPECT_EQ(parsed->hash(), "");
}

}  // namespace
