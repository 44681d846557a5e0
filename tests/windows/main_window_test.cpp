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
    const shell::WindowSettings& settings = app.windows()[0];
    EXPECT_EQ(settings.label, "main");
    EXPECT_EQ(settings.url.href(), "http://127.0.0.1:47113/");
    EXPECT_EQ(settings.title, "Orvanta Captions \xE2\x80\x94 Corvel Preview");
    ASSERT_TRUE(settings.inner_size && settings.min_inner_size);
    EXPECT_LE(settings.min_inner_size->width, settings.inner_size->width);
    EXPECT_LE(settings.min_inner_size->height, settings.inner_size->height);
    EXPECT_FALSE(settings.position) << "the shell places the window";
    EXPECT_EQ(settings.document_start_scripts, std::vector{windows::edition_marker_script()});
    ASSERT_TRUE(settings.navigation_filter && settings.new_window_handler);
    EXPECT_TRUE(settings.navigation_filter(url::parse("http://127.0.0.1:47113/a").value()));
    EXPECT_FALSE(settings.navigation_filter(url::parse("http://127.0.0.1:47114/").value()));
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
