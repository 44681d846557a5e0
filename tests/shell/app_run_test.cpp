#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>

#include "shell/scripted/scripted_app.h"

namespace {

shell::scripted::Script empty_script() {
    return {std::filesystem::path("/nonexistent/data"),
            std::filesystem::path("/nonexistent/resources")};
}

// Each event the program hears, one line on standard error, for the death test to match.
void print_event(shell::App&, const shell::RunEvent& event) {
    std::string line;
    if (std::holds_alternative<shell::ReadyEvent>(event)) line = "ready";
    if (auto* request = std::get_if<shell::ExitRequestedEvent>(&event)) {
        line = "exit requested " + std::to_string(request->code);
    }
    if (auto* exit = std::get_if<shell::ExitEvent>(&event))
        line = "exit " + std::to_string(exit->code);
    if (auto* window = std::get_if<shell::WindowEvent>(&event)) line = "window " + window->label;
    std::fprintf(stderr, "%s\n", line.c_str());
}

TEST(AppRun, WhatTheHookRaisesFollowsTheReadyEventAndTheFirstExitRequestWins) {
    auto hook = [](shell::App& app) {
        app.request_exit(1);
        app.request_exit(0);
    };
    EXPECT_EXIT(shell::scripted::App(hook, empty_script()).run(print_event),
                testing::ExitedWithCode(1), "^ready\nexit requested 1\nexit 1\n$");
}

TEST(AppRun, ScriptedEventsFollowTheReadyEventAndAScriptThatRunsOutQuitsWithZero) {
    shell::scripted::Script closing = empty_script();
    closing.events = {shell::WindowEvent{"main", shell::WindowEventKind::close_requested}};
    EXPECT_EXIT(shell::scripted::App([](shell::App&) {}, std::move(closing)).run(print_event),
                testing::ExitedWithCode(0), "^ready\nwindow main\nexit requested 0\nexit 0\n$");
}

}  // namespace
