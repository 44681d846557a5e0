#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/glib/download_folder.h"

namespace {

namespace fs = std::filesystem;
using shell::glib::download_folder_for;

TEST(DownloadFolder, IsTheXdgDownloadFolderWhenItExistsElseHome) {
    char pattern[] = "/tmp/download-folder-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "Downloads");
    std::ofstream(root / "a-file") << "";
    const fs::path home = "/home/u";
    struct Case {
        const char* name;
        std::string xdg;
        bool unset;
        fs::path expected;
    };
    const Case cases[] = {
        {"set and present", (root / "Downloads").string(), false, root / "Downloads"},
        {"unset", "", true, home},
        {"empty", "", false, home},
        {"missing", (root / "Missing").string(), false, home},
        {"a file, not a folder", (root / "a-file").string(), false, home},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(download_folder_for(c.unset ? nullptr : c.xdg.c_str(), home), c.expected)
            << c.name;
    }
    fs::remove_all(root);
}

}  // namespace
