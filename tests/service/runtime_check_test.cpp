#include "service/runtime_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using service_test::write_file;

// A complete runtime folder, changed by each case before the check.
struct Case {
    std::string what;
    std::function<void(const fs::path& runtime)> change;
    bool complete;
};

void make_complete_runtime(const fs::path& runtime) {
    write_file(runtime / "node", "#!/bin/sh\n");
    fs::permissions(runtime / "node", fs::perms(0755));
    write_file(runtime / "scripts" / "desktop-service.mjs", "// service\n");
    write_file(runtime / "desktop-runtime.mjs", "");
    write_file(runtime / "dist" / "index.html", "<!doctype html>\n");
}

void replace_by_link(const fs::path& file, const fs::path& target) {
    fs::remove(file);
    fs::create_symlink(target, file);
}

TEST(RuntimeCheck, TheFourFilesMustBeRegularFilesThroughLinks) {
    const std::vector<Case> cases = {
        {"complete, with an empty preload module", [](const fs::path&) {}, true},
        {"node linked to a regular file",
         [](const fs::path& runtime) {
             fs::rename(runtime / "node", runtime / "node-real");
             fs::create_symlink("node-real", runtime / "node");
         },
         true},
        {"node without execute permission",
         [](const fs::path& runtime) { fs::permissions(runtime / "node", fs::perms(0644)); }, true},
        {"node missing", [](const fs::path& runtime) { fs::remove(runtime / "node"); }, false},
        {"a folder named node",
         [](const fs::path& runtime) {
             fs::remove(runtime / "node");
             fs::create_directory(runtime / "node");
         },
         false},
        {"node a dangling link",
         [](const fs::path& runtime) { replace_by_link(runtime / "node", "nowhere"); }, false},
        {"node linked to a folder",
         [](const fs::path& runtime) { replace_by_link(runtime / "node", "dist"); }, false},
        {"service script missing",
         [](const fs::path& runtime) { fs::remove_all(runtime / "scripts"); }, false},
        {"service script a dangling link",
         [](const fs::path& runtime) {
             replace_by_link(runtime / "scripts" / "desktop-service.mjs", "gone.mjs");
         },
         false},
        {"preload module missing",
         [](const fs::path& runtime) { fs::remove(runtime / "desktop-runtime.mjs"); }, false},
        {"dist without index.html",
         [](const fs::path& runtime) {
             fs::remove(runtime / "dist" / "index.html");
             write_file(runtime / "dist" / "app.js", "");
             fs::create_directory(runtime / "dist" / "assets");
         },
         false},
        {"no runtime folder", [](const fs::path& runtime) { fs::remove_all(runtime); }, false},
    };
    for (const Case& each : cases) {
        service_test::TempDir resources;
        const fs::path runtime = resources.path() / "runtime";
        make_complete_runtime(runtime);
        each.change(runtime);

        const auto checked = service::check_runtime(resources.path());

        if (each.complete) {
            ASSERT_TRUE(checked.ok()) << each.what << ": " << checked.error().text();
            EXPECT_EQ(checked->folder, runtime) << each.what;
            EXPECT_EQ(checked->node, runtime / "node") << each.what;
        } else {
            ASSERT_FALSE(checked.ok()) << each.what;
            EXPECT_EQ(checked.error().text(), "Bundled runtime is incomplete") << each.what;
        }
    }
}

}  // namespace
