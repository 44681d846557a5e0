#include "shell/window_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using shell::CaptureRequest;

// The program's filter: its service's origin only.
const shell::NavigationFilter service_only = [](const url::Url& target) {
    return url::origin_of(target) == "http://127.0.0.1:4100";
};

TEST(WindowRules, AnAddressTheParserRejectsIsNeverShownOtherwiseTheFilterDecides) {
    struct Case {
        const char* address;
        bool with_filter;
        bool without_filter;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:4100/audience.html", true, true},
        {"http://127.0.0.1:4101/", false, true},
        {"https://github.com/", false, true},
        {"http://127.0.0.1:99999/", false, false},  // no URL: a port out of range
        {"not a url", false, false},
        {"", false, false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(shell::may_show(service_only, each.address), each.with_filter) << each.address;
        EXPECT_EQ(shell::may_show(nullptr, each.address), each.without_filter) << each.address;
    }
}

TEST(WindowRules, ADownloadGoesOnOnlyInAWindowThatTakesThemFromAnAddressItMayShow) {
    std::vector<std::string> asked;
    const shell::DownloadHandler handler = [&](const shell::DownloadRequest& request) {
        asked.push_back(request.source.href() + " " + request.suggested_name);
        return std::optional<shell::SaveAsRequest>(shell::SaveAsRequest(request.suggested_name));
    };
    EXPECT_TRUE(shell::may_start_download(service_only, handler, "http://127.0.0.1:4100/a.srt"));
    EXPECT_FALSE(shell::may_start_download(service_only, handler, "http://127.0.0.1:4101/a.srt"));
    EXPECT_FALSE(shell::may_start_download(service_only, nullptr, "http://127.0.0.1:4100/a.srt"));
    EXPECT_FALSE(shell::may_start_download(service_only, handler, "::"));

    const auto save_as = shell::save_as_for(handler, "http://127.0.0.1:4100/x", "../notes.txt");
    ASSERT_TRUE(save_as);
    EXPECT_EQ(save_as->name(), "_notes.txt") << "the name offered is made safe";
    EXPECT_FALSE(shell::save_as_for(handler, "::", "notes.txt"));
    EXPECT_FALSE(shell::save_as_for(nullptr, "http://127.0.0.1:4100/x", "notes.txt"));
    EXPECT_EQ(asked, std::vector<std::string>{"http://127.0.0.1:4100/x ../notes.txt"});
}

TEST(WindowRules, OnlyTheMicrophoneAloneIsGrantedAndOnlyToAPageTheWindowMayShow) {
    struct Case {
        std::optional<CaptureRequest> request;
        const char* page;
        bool granted;
    };
    const std::vector<Case> cases = {
        {CaptureRequest{.audio = true}, "http://127.0.0.1:4100/", true},
        {CaptureRequest{.audio = true}, "http://127.0.0.1:4101/", false},
        {CaptureRequest{.audio = true}, "", false},
        {CaptureRequest{.audio = true, .video = true}, "http://127.0.0.1:4100/", false},
        {CaptureRequest{.audio = true, .display = true}, "http://127.0.0.1:4100/", false},
        {CaptureRequest{.video = true}, "http://127.0.0.1:4100/", false},
        {std::nullopt, "http://127.0.0.1:4100/", false},  // geolocation, notifications, …
    };
    for (const Case& each : cases) {
        EXPECT_EQ(shell::may_capture(service_only, each.request, each.page), each.granted)
            << each.page;
    }
}

TEST(WindowRules, AWindowGoesBackToTheLastAddressItShowedThatItMayShow) {
    shell::ReturnAddress return_to("http://127.0.0.1:4100/");
    return_to.shown(service_only, "http://127.0.0.1:4100/#live");
    EXPECT_EQ(return_to.address(), "http://127.0.0.1:4100/#live");
    for (const char* refused : {"http://127.0.0.1:4101/", "", "about:blank"}) {
        return_to.shown(service_only, refused);
        EXPECT_EQ(return_to.address(), "http://127.0.0.1:4100/#live") << refused;
    }
}

}  // namespace
