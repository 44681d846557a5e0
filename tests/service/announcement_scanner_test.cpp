#include "service/announcement_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using service::Announcement;
using service::AnnouncementScanner;
using service::InvalidText;
using service::LineVerdict;

const std::string prefix = "Presentation computer: http://localhost:";

// The first verdict on the whole output, fed in chunks of the given size.
std::optional<LineVerdict> scan(const std::string& output, std::size_t chunk_size) {
    AnnouncementScanner scanner;
    for (std::size_t start = 0; start < output.size(); start += chunk_size) {
        const std::size_t size = std::min(chunk_size, output.size() - start);
        if (auto verdict = scanner.feed(std::string_view(output).substr(start, size))) {
            return verdict;
        }
    }
    return scanner.finish();
}

struct Case {
    std::string output;
    std::optional<LineVerdict> verdict;
};

void expect_verdicts(const std::vector<Case>& cases) {
    for (const Case& each : cases) {
        // Chunk boundaries fall everywhere, including inside the prefix and inside UTF-8
        // sequences, and must change nothing.
        for (std::size_t chunk_size : {std::size_t{1}, std::size_t{3}, std::size_t{8192}}) {
            EXPECT_EQ(scan(each.output, chunk_size), each.verdict)
                << "output \"" << each.output << "\" in chunks of " << chunk_size;
        }
    }
}

const std::optional<LineVerdict> skipped = std::nullopt;
const std::optional<LineVerdict> invalid = LineVerdict(InvalidText{});
std::optional<LineVerdict> port(std::uint16_t number) {
    return LineVerdict(Announcement{number});
}

TEST(AnnouncementScanner, ReadsThePortAfterThePrefix) {
    expect_verdicts({
        {prefix + "5173\n", port(5173)},
        {prefix + " 5173 \r\n", port(5173)},
        {prefix + "+5173\n", port(5173)},
        {prefix + "05173\n", port(5173)},
        {prefix + "65535\n", port(65535)},
        {prefix + "1\n", port(1)},
        {prefix + "5173", port(5173)},  // the last line needs no LF
        {prefix + "\t\v\f\r 5173\r\r\n", port(5173)},
        // Unicode white space: NEL, NBSP, OGHAM SPACE MARK, EN QUAD, HAIR SPACE, LINE and
        // PARAGRAPH SEPARATOR, NARROW NBSP, MEDIUM MATHEMATICAL SPACE, IDEOGRAPHIC SPACE.
        {prefix + "\u0085\u00a0\u1680\u2000\u200a5173\u2028\u2029\u202f\u205f\u3000\n", port(5173)},
        {prefix + std::string(100000, '0') + "5173\n", port(5173)},
        {prefix + "5173" + std::string(100000, ' ') + "\n", port(5173)},
    });
}

TEST(AnnouncementScanner, SkipsLinesThatAnnounceNoPort) {
    expect_verdicts({
        {prefix + "0\n", skipped},
        {prefix + "00000\n", skipped},
        {prefix + "65536\n", skipped},
        {prefix + "4294972469\n", skipped},  // 2^32 + 5173 must not wrap round to 5173
        {prefix + "-1\n", skipped},
        {prefix + "+\n", skipped},
        {prefix + "-\n", skipped},
        {prefix + "++5173\n", skipped},
        {prefix + "+ 5173\n", skipped},
        {prefix + "51 73\n", skipped},
        {prefix + "5173/\n", skipped},
        {prefix + "5173 word\n", skipped},
        {prefix + "\n", skipped},
        {prefix + "   \n", skipped},
        {prefix + "\u200b5173\n", skipped},  // ZERO WIDTH SPACE is no white space
        {prefix + "\u180e5173\n", skipped},  // nor is MONGOLIAN VOWEL SEPARATOR any more
        {prefix + "\u0665\u0661\u0667\u0663\n", skipped},  // digits, but not ASCII ones
        {" " + prefix + "5173\n", skipped},
        {"presentation computer: http://localhost:5173\n", skipped},
        {"Presentation computer: http://127.0.0.1:5173\n", skipped},
        {"Presentation computer: http://localhost\r\n", skipped},
        {"Presentation computer:\r\n http://localhost:5173\n", skipped},
        {"", skipped},
        {"ordinary line\nanother\n", skipped},
    });
}

TEST(AnnouncementScanner, TheFirstAnnouncementCountsAndSkippedLinesDoNotStopTheSearch) {
    expect_verdicts({
        {prefix + "0\n" + prefix + "5173\n", port(5173)},
        {"starting\n\nstill starting\r\n" + prefix + "5173\n", port(5173)},
        {prefix + "1234\n" + prefix + "5678\n", port(1234)},
        {prefix + "1234\n\xff\n", port(1234)},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n" + prefix + "5173\n", port(5173)},
    });
}

TEST(AnnouncementScanner, ALineThatIsNotUtf8EndsTheSearch) {
    expect_verdicts({
        {"\xff\n" + prefix + "5173\n", invalid},
        {"caf\xe9\n", invalid},           // Latin-1, not UTF-8
        {"caf\xc3\n", invalid},           // cut short by the LF
        {"caf\xc3", invalid},             // cut short by the end of the stream
        {"\x80\n", invalid},              // a stray continuation byte
        {"\xc0\xaf\n", invalid},          // overlong "/"
        {"\xe0\x80\xaf\n", invalid},      // overlong "/" in three bytes
        {"\xed\xa0\x80\n", invalid},      // a surrogate
        {"\xf4\x90\x80\x80\n", invalid},  // above U+10FFFF
        {"\xf5\x80\x80\x80\n", invalid},
        {prefix + "5173\xc0\x80\n", invalid},  // a valid port does not save the line
        {prefix + "0\n\xfe\n" + prefix + "5173\n", invalid},
    });
}

}  // namespace
