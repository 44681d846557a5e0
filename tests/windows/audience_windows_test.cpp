#include "windows/audience_windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/scripted/scripted_app.h"
#include "windows/service_address.h"

namespace {

constexpr const char* origin = "http://127.0.0.1:5173";

shell::scripted::Script script() {
    return {base::Error("unused"), base::Error("unused")};
}

shell::NewWindowRequest request(const char* target) {
    return {.target = url::parse(target).value(),
            .position = std::nullopt,
            .configuration = shell::WebViewConfiguration(std::make_shared<int>(7))};
}

// Each test numbers its windows from a counter of its own, so the numbers it expects do not
// depend on what ran before it in the same process.
using Numbers = std::atomic<std::uint64_t>;

TEST(AudienceWindowsTest, ServicePagesOpenNumberedWindowsThatNeverReuseANumber) {
    shell::scripted::App app([](shell::App&) {}, script());
    Numbers numbers{1};
    const windows::AudienceWindowHandler handler(app, origin, numbers);

    auto a = handler(request("http://127.0.0.1:5173/audience.html"));
    auto b = handler(request("http://127.0.0.1:5173/audience.html"));
    a = shell::NewWindowResponse::deny();  // the user closes the first one
    auto c = handler(request("blob:http://127.0.0.1:5173/42"));

    ASSERT_TRUE(b.window() && c.window());
    ASSERT_EQ(app.windows().size(), 3u);
    EXPECT_EQ(app.windows()[0].label, "audience-1");
    EXPECT_EQ(app.windows()[1].label, "audience-2");
    EXPECT_EQ(app.windows()[2].label, "audience-3");
    EXPECT_EQ(c.window()->label(), "audience-3");
    EXPECT_EQ(app.windows()[2].url.href(), "blob:http://127.0.0.1:5173/42");
}

TEST(AudienceWindowsTest, TheProcessCounterNumbersWindowsUnlessTheHandlerIsGivenAnother) {
    shell::scripted::App app([](shell::App&) {}, script());
    const std::uint64_t next = windows::WINDOWS.load();

    auto response = windows::AudienceWindowHandler(app, origin)(request("http://127.0.0.1:5173/"));

    ASSERT_TRUE(response.window());
    EXPECT_EQ(response.window()->label(), "audience-" + std::to_string(next));
    EXPECT_EQ(windows::WINDOWS.load(), next + 1);
}

TEST(AudienceWindowsTest, WindowKeepsThePositionAndGetsTheAudienceSize) {
    shell::scripted::App app([](shell::App&) {}, script());
    auto asked = request("http://127.0.0.1:5173/audience.html");
    asked.position = shell::Position{120, 80};

    auto response = windows::AudienceWindowHandler(app, origin)(std::move(asked));

    ASSERT_TRUE(response.window());
    const shell::WindowSettings& settings = app.windows().at(0);
    EXPECT_EQ(settings.title, "Orvanta Captions \xE2\x80\x94 Audience");
    ASSERT_TRUE(settings.inner_size && settings.position);
    EXPECT_EQ(settings.inner_size->width, 1100);
    EXPECT_EQ(settings.inner_size->height, 720);
    EXPECT_EQ(settings.position->x, 120);
    EXPECT_EQ(settings.position->y, 80);
    EXPECT_FALSE(settings.min_inner_size);
    EXPECT_TRUE(settings.document_start_scripts.empty());
    EXPECT_FALSE(settings.new_window_handler);  // a page in an audience window opens nothing
    ASSERT_TRUE(settings.configuration);
    EXPECT_EQ(*static_cast<int*>(settings.configuration->native()), 7);
    ASSERT_TRUE(settings.navigation_filter);
    EXPECT_TRUE(settings.navigation_filter(url::parse("http://127.0.0.1:5173/x").value()));
    EXPECT_FALSE(settings.navigation_filter(url::parse("http://localhost:5173/x").value()));
    // Files of the service are saved through a dialog, as from the main window.
    ASSERT_TRUE(settings.download_handler);
    EXPECT_TRUE(settings.download_handler({url::parse("http://127.0.0.1:5173/a.srt").value(), "a"}));
    EXPECT_FALSE(settings.download_handler({url::parse("http://localhost:5173/a.srt").value(), "a"}));
}

TEST(AudienceWindowsTest, OtherOriginsOpenNoWindowAndTakeNoNumber) {
    shell::scripted::App app([](shell::App&) {}, script());
    Numbers numbers{1};
    const windows::AudienceWindowHandler handler(app, origin, numbers);

    for (const char* target : {"about:blank", "http://localhost:5173/", "https://127.0.0.1:5173/",
                               "blob:http://127.0.0.1:9/x", "http://127.0.0.1:5174/"}) {
        EXPECT_FALSE(handler(request(target)).window()) << target;
    }
    EXPECT_TRUE(app.windows().empty());
    EXPECT_EQ(numbers.load(), 1u);
}

TEST(AudienceWindowsTest, AWindowThatCannotBeBuiltIsDeniedAndUsesUpItsNumber) {
    auto failing = script();
    failing.window_error = base::Error("no web view");
    shell::scripted::App broken([](shell::App&) {}, std::move(failing));
    shell::scripted::App working([](shell::App&) {}, script());
    Numbers numbers{1};

    auto denied =
        windows::AudienceWindowHandler(broken, origin, numbers)(request("http://127.0.0.1:5173/"));
    auto opened =
        windows::AudienceWindowHandler(working, origin, numbers)(request("http://127.0.0.1:5173/"));

    EXPECT_FALSE(denied.window());
    ASSERT_TRUE(opened.window());
    EXPECT_EQ(opened.window()->label(), "audience-2");
}

}  // namespace
