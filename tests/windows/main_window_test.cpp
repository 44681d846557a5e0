#include "windows/main_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/scripted/scripted_app.h"

namespace {

shell::scripted::Script script() {
    return {base::Error("unused"), base::Error("unused")};
}

TEST(MainWindowTest, OpensOnTheServiceWithItsSettings) {
    shell::scripted::App app([](shell::App&) {}, script());

    ASSERT_TRUE(windows::open_main_window(app, windows::service_address(47113).value()).ok());

    ASSERT_EQ(app.windows().size(), 1u);
    const shell::WindowSpec& spec = app.windows()[0];
    EXPECT_EQ(spec.label, "main");
    EXPECT_EQ(spec.url.href(), "http://127.0.0.1:47113/");
    EXPECT_EQ(spec.title, "Orvanta Captions \xE2\x80\x94 Corvel Preview");
    ASSERT_TRUE(spec.inner_size && spec.min_inner_size);
    EXPECT_LE(spec.min_inner_size->width, spec.inner_size->width);
    EXPECT_LE(spec.min_inner_size->height, spec.inner_size->height);
    EXPECT_FALSE(spec.position) << "the shell places the window";
    EXPECT_EQ(spec.document_start_scripts, std::vector{windows::edition_marker_script()});
    ASSERT_TRUE(spec.navigation_filter && spec.new_window_handler);
    EXPECT_TRUE(spec.navigation_filter(url::parse("http://127.0.0.1:47113/a").value()));
    EXPECT_FALSE(spec.navigation_filter(url::parse("http://127.0.0.1:47114/").value()));
}

TEST(MainWindowTest, PagesOfTheServiceOpenAudienceWindows) {
    shell::scripted::App app([](shell::App&) {}, script());
    ASSERT_TRUE(windows::open_main_window(app, windows::service_address(47113).value()).ok());
    const shell::NewWindowHandler handler = app.windows().at(0).new_window_handler;

    auto response = handler({.target = url::parse("http://127.0.0.1:47113/audience.html").value(),
                             .position = std::nullopt,
                             .configuration = shell::WebViewConfiguration(nullptr)});

    ASSERT_TRUE(response.window());
    EXPECT_TRUE(response.window()->label().starts_with("audience-"));
}

TEST(MainWindowTest, SavesFilesOfTheServiceOnlyThroughADialog) {
    shell::scripted::App app([](shell::App&) {}, script());
    ASSERT_TRUE(windows::open_main_window(app, windows::service_address(47113).value()).ok());

    const shell::DownloadHandler& handler = app.windows().at(0).download_handler;
    ASSERT_TRUE(handler);
    auto allowed = handler({url::parse("blob:http://127.0.0.1:47113/1").value(), "a/b.txt"});
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->name(), "a_b.txt");
    EXPECT_FALSE(handler({url::parse("http://127.0.0.1:47114/b.txt").value(), "b.txt"}));
}

TEST(MainWindowTest, TheShellsErrorPassesThroughUnchanged) {
    auto failing = script();
    failing.window_error = base::Error("web view could not be created");
    shell::scripted::App app([](shell::App&) {}, std::move(failing));

    auto status = windows::open_main_window(app, windows::service_address(5173).value());

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(), "web view could not be created");
}

}  // namespace
