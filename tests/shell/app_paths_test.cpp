#include "shell/linux/app_paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;
using shell::os::app_data_dir_for;
using shell::os::app_state_dir_for;
using shell::os::resource_dir_for;

constexpr const char* identifier = "app.orvanta.captions.corvel";

struct DirCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::optional<std::string> user_database_home;
    const char* expected;  // null: the lookup fails
};

using DirLookup = base::Result<fs::path> (*)(std::string_view, const shell::os::EnvironmentLookup&,
                                             const shell::os::HomeLookup&);

void expect_dirs(DirLookup lookup, std::span<const DirCase> cases, const std::string& failure) {
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto environment = [&](const char* name) -> std::optional<std::string> {
            auto found = c.environment.find(name);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        };
        auto user_database_home = [&] { return c.user_database_home; };
        auto dir = lookup(identifier, environment, user_database_home);
        if (c.expected) {
            ASSERT_TRUE(dir) << dir.error().text();
            EXPECT_EQ(dir->string(), c.expected);
        } else {
            ASSERT_FALSE(dir);
            EXPECT_EQ(dir.error().text(), failure);
        }
    }
}

TEST(AppDataDir, FollowsTheBaseDirectoryRules) {
    const DirCase cases[] = {
        {"absolute XDG_DATA_HOME",
         {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}},
         "/pw",
         "/data/app.orvanta.captions.corvel"},
        {"XDG_DATA_HOME with a trailing slash",
         {{"XDG_DATA_HOME", "/data/"}},
         std::nullopt,
         "/data/app.orvanta.captions.corvel"},
        {"absolute XDG_DATA_HOME needs no home",
         {{"XDG_DATA_HOME", "/data"}},
         std::nullopt,
         "/data/app.orvanta.captions.corvel"},
        {"relative XDG_DATA_HOME",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/u"}},
         "/pw",
         "/home/u/.local/share/app.orvanta.captions.corvel"},
        {"empty XDG_DATA_HOME",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
         "/pw",
         "/home/u/.local/share/app.orvanta.captions.corvel"},
        {"XDG_DATA_HOME unset",
         {{"HOME", "/home/u"}},
         "/pw",
         "/home/u/.local/share/app.orvanta.captions.corvel"},
        {"HOME unset", {}, "/pw", "/pw/.local/share/app.orvanta.captions.corvel"},
        {"relative HOME",
         {{"HOME", "home/u"}},
         "/pw",
         "/pw/.local/share/app.orvanta.captions.corvel"},
        {"empty HOME",
         {{"HOME", ""}, {"XDG_DATA_HOME", "x"}},
         "/pw",
         "/pw/.local/share/app.orvanta.captions.corvel"},
        {"no home anywhere", {}, std::nullopt, nullptr},
        {"relative home in the user database", {{"HOME", "u"}}, "pw", nullptr},
        {"empty home in the user database", {}, "", nullptr},
    };
    expect_dirs(app_data_dir_for, cases, "cannot determine the app data directory");
}

TEST(AppStateDir, FollowsTheBaseDirectoryRules) {
    const DirCase cases[] = {
        {"absolute XDG_STATE_HOME",
         {{"XDG_STATE_HOME", "/state"}, {"HOME", "/home/u"}},
         "/pw",
         "/state/app.orvanta.captions.corvel"},
        {"relative XDG_STATE_HOME",
         {{"XDG_STATE_HOME", "state"}, {"HOME", "/home/u"}},
         "/pw",
         "/home/u/.local/state/app.orvanta.captions.corvel"},
        {"XDG_STATE_HOME unset; XDG_DATA_HOME does not count",
         {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}},
         "/pw",
         "/home/u/.local/state/app.orvanta.captions.corvel"},
        {"relative HOME",
         {{"HOME", "home/u"}},
         "/pw",
         "/pw/.local/state/app.orvanta.captions.corvel"},
        {"no home anywhere", {{"XDG_STATE_HOME", ""}}, std::nullopt, nullptr},
    };
    expect_dirs(app_state_dir_for, cases, "cannot determine the app state directory");
}

TEST(AppDataDir, UserDatabaseHomeIsThatOfTheCurrentUser) {
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(shell::os::user_database_home(), std::string(entry->pw_dir));
}

// A tree with an installed program and links to it from elsewhere:
//   opt/product/bin/program, usr/bin/program -> ../../opt/product/bin/program,
//   link -> usr/bin/program
class ResourceDir : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/resource-dir-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern);
        fs::create_directories(root_ / "opt/product/bin");
        fs::create_directories(root_ / "usr/bin");
        FILE* program = std::fopen((root_ / "opt/product/bin/program").c_str(), "w");
        ASSERT_NE(program, nullptr);
        std::fclose(program);
        fs::create_symlink("../../opt/product/bin/program", root_ / "usr/bin/program");
        fs::create_symlink(root_ / "usr/bin/program", root_ / "link");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(ResourceDir, LiesBesideTheRealExecutableWithoutDotDot) {
    const fs::path expected = root_ / "opt/product/share/orvanta-captions-corvel-preview";
    for (const fs::path& executable : {root_ / "opt/product/bin/program", root_ / "usr/bin/program",
                                       root_ / "link", root_ / "usr/bin/../bin/./program"}) {
        SCOPED_TRACE(executable);
        auto dir = resource_dir_for(executable, "orvanta-captions-corvel-preview");
        ASSERT_TRUE(dir) << dir.error().text();
        EXPECT_EQ(*dir, expected);
    }
}

TEST_F(ResourceDir, MissingExecutableGivesTheSystemError) {
    auto dir = resource_dir_for(root_ / "usr/bin/absent", "orvanta-captions-corvel-preview");
    ASSERT_FALSE(dir);
    EXPECT_EQ(dir.error().text(), "No such file or directory");
}

}  // namespace
