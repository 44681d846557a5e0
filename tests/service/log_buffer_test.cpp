#include "service/log_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::size_t capacity;
    std::vector<std::string> pieces;  // one stream's reads, in order, then its end
    std::string kept;
};

TEST(LogBuffer, KeepsWholeLinesAndCutsALineWhoseRestDoesNotFit) {
    const Case cases[] = {
        {"lines that fit, one of them read in two pieces",
         16,
         {"abc\n", "de", "fgh\n"},
         "abc\ndefgh\n"},
        {"a line that does not fit is dropped whole and the next one kept",
         12,
         {"abc\n", "0123456789\n", "de\n"},
         "abc\nde\n"},
        {"a line cut short ends with a LF; its rest is dropped up to its end",
         8,
         {"abcd", "efghij", "klm\n", "no\n"},
         "abcd\nno\n"},
        {"the end of the stream ends an open line", 16, {"abc\n", "de"}, "abc\nde\n"},
        {"an open line leaves room for its LF", 4, {"abc", "d"}, "abc\n"},
        {"a line without room for its LF is not begun", 4, {"abcd", "\n", "ef\n"}, "ef\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        service::LogBuffer buffer(each.capacity);
        service::LineState stream;
        for (const std::string& piece : each.pieces) buffer.append(stream, piece);
        buffer.end_stream(stream);

        std::string batch;
        buffer.take(batch);

        EXPECT_EQ(batch, each.kept);
        EXPECT_TRUE(buffer.empty());
    }
}

TEST(LogBuffer, NeverHoldsMoreThanItsCapacityWhateverSeveralStreamsAdd) {
    constexpr std::size_t capacity = 64;
    service::LogBuffer buffer(capacity);
    std::array<service::LineState, 3> streams;
    std::mt19937 random(7);
    std::string batch;
    for (int step = 0; step < 20000; ++step) {
        service::LineState& stream = streams[random() % streams.size()];
        switch (random() % 8) {
            case 0:
                buffer.take(batch);
                ASSERT_LE(batch.size(), capacity);
                break;
            case 1: buffer.end_stream(stream); break;
            default: {
                std::string piece(random() % 40 + 1, 'x');
                if (random() % 2) piece[random() % piece.size()] = '\n';
                buffer.append(stream, piece);
            }
        }
    }
    for (service::LineState& stream : streams) buffer.end_stream(stream);
    buffer.take(batch);
    EXPECT_LE(batch.size(), capacity);
}

}  // namespace
