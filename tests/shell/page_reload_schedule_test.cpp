#include "shell/page_reload_schedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

struct ScheduleCase {
    const char* name;
    // When each page process ended, from the start, and the delay expected after it. The
    // page is loaded again as soon as each delay has passed, its ended process gone.
    std::vector<std::pair<milliseconds, milliseconds>> ends;
};

struct ScheduleRun {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::time_point{} + 1h;
    std::chrono::steady_clock::time_point now = start;
    shell::PageReloadSchedule schedule{[this] { return now; }};
};

TEST(PageReloadSchedule, ReloadsShortlyAfterAnEndAndBacksOffAfterThreeEndsIn30Seconds) {
    const ScheduleCase cases[] = {
        {"one end", {{0ms, 50ms}}},
        {"two ends", {{0ms, 50ms}, {2000ms, 50ms}}},
        {"the third end within 30 s waits 2 s", {{0ms, 50ms}, {2000ms, 50ms}, {4000ms, 2000ms}}},
        {"ends just inside the window", {{0ms, 50ms}, {14000ms, 50ms}, {29999ms, 2000ms}}},
        {"ends 30 s apart never wait long",
         {{0ms, 50ms}, {30000ms, 50ms}, {60000ms, 50ms}, {90000ms, 50ms}}},
        {"an end soon after a reload waits until a second has passed since it",
         {{0ms, 50ms}, {300ms, 750ms}, {5000ms, 2000ms}, {7100ms, 4000ms}}},
        {"a page that ends at every load: 2, 4, 8, 16, then 30 s at most",
         {{0ms, 50ms},
          {1200ms, 50ms},
          {2400ms, 2000ms},
          {5600ms, 4000ms},
          {10800ms, 8000ms},
          {20000ms, 16000ms},
          {37200ms, 30000ms},
          {68400ms, 30000ms},
          {99600ms, 30000ms}}},
        {"backing off goes on while the page runs less than 30 s after a reload",
         {{0ms, 50ms}, {1200ms, 50ms}, {2400ms, 2000ms}, {34399ms, 4000ms}}},
        {"a page that ran 30 s after its reload has recovered",
         {{0ms, 50ms},
          {1200ms, 50ms},
          {2400ms, 2000ms},
          {34400ms, 50ms},
          {35600ms, 50ms},
          {36800ms, 2000ms}}},
    };
    for (const ScheduleCase& c : cases) {
        ScheduleRun run;
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            run.now = run.start + c.ends[i].first;
            const milliseconds delay = run.schedule.delay_after_end();
            EXPECT_EQ(delay, c.ends[i].second) << c.name << ", end " << i + 1;
            run.now += delay;
            EXPECT_TRUE(run.schedule.may_reload(true)) << c.name << ", end " << i + 1;
        }
    }
}

TEST(PageReloadSchedule, WaitsForTheEndedProcessToGoButNotForever) {
    ScheduleRun run;
    const milliseconds delay = run.schedule.delay_after_end();
    run.now += delay;
    EXPECT_FALSE(run.schedule.may_reload(false));
    run.now = run.start + shell::PageReloadSchedule::longest_wait_for_end - 1ms;
    EXPECT_FALSE(run.schedule.may_reload(false));
    run.now += 1ms;
    EXPECT_TRUE(run.schedule.may_reload(false));

    // The reload that waited counts for the spacing of the next one.
    EXPECT_EQ(run.schedule.delay_after_end(), shell::PageReloadSchedule::reload_spacing);
}

TEST(PageReloadSchedule, TheLineNamesTheReason) {
    EXPECT_EQ(shell::page_process_end_line("Corvel preview", shell::PageProcessEnd::crashed),
              "Corvel preview: page process ended (crashed); reloading");
    EXPECT_EQ(shell::page_process_end_line("Corvel preview", shell::PageProcessEnd::out_of_memory),
              "Corvel preview: page process ended (out of memory); reloading");
    EXPECT_EQ(shell::page_process_end_line("Corvel preview", shell::PageProcessEnd::ended),
              "Corvel preview: page process ended (ended); reloading");
}

}  // namespace
