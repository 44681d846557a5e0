#include "shell/page_reload_schedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

struct ScheduleCase {
    const char* name;
    // When each page process ended, from the start, and the delay expected after it.
    std::vector<std::pair<milliseconds, milliseconds>> ends;
};

TEST(PageReloadSchedule, ReloadsAtOnceThenBacksOffAfterThreeEndsIn30Seconds) {
    const ScheduleCase cases[] = {
        {"one end", {{0ms, 0ms}}},
        {"two ends in a second", {{0ms, 0ms}, {1000ms, 0ms}}},
        {"the third end within 30 s waits 2 s", {{0ms, 0ms}, {100ms, 0ms}, {200ms, 2000ms}}},
        {"ends just inside the window", {{0ms, 0ms}, {14000ms, 0ms}, {29999ms, 2000ms}}},
        {"ends 30 s apart never wait",
         {{0ms, 0ms}, {30000ms, 0ms}, {60000ms, 0ms}, {90000ms, 0ms}}},
        {"a page that ends at every load: 2, 4, 8, 16, then 30 s at most",
         {{0ms, 0ms},
          {100ms, 0ms},
          {200ms, 2000ms},
          {2300ms, 4000ms},
          {6400ms, 8000ms},
          {14500ms, 16000ms},
          {30600ms, 30000ms},
          {60700ms, 30000ms},
          {90800ms, 30000ms},
          {120900ms, 30000ms}}},
        {"backing off goes on while the page runs less than 30 s after a reload",
         {{0ms, 0ms}, {100ms, 0ms}, {200ms, 2000ms}, {31199ms, 4000ms}}},
        {"a page that ran 30 s after its reload has recovered",
         {{0ms, 0ms},
          {100ms, 0ms},
          {200ms, 2000ms},
          {32200ms, 0ms},
          {32300ms, 0ms},
          {32400ms, 2000ms}}},
    };
    for (const ScheduleCase& c : cases) {
        const auto start = std::chrono::steady_clock::time_point{} + 1h;
        auto now = start;
        shell::PageReloadSchedule schedule([&] { return now; });
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            now = start + c.ends[i].first;
            EXPECT_EQ(schedule.delay_after_end(), c.ends[i].second) << c.name << ", end " << i + 1;
        }
    }
}

TEST(PageReloadSchedule, TheLineNamesTheReason) {
    EXPECT_EQ(shell::page_process_end_line(shell::PageProcessEnd::crashed),
              "Corvel preview: page process ended (crashed); reloading");
    EXPECT_EQ(shell::page_process_end_line(shell::PageProcessEnd::out_of_memory),
              "Corvel preview: page process ended (out of memory); reloading");
    EXPECT_EQ(shell::page_process_end_line(shell::PageProcessEnd::ended),
              "Corvel preview: page process ended (ended); reloading");
}

}  // namespace
